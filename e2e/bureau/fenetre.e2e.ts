import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { identiteApplication } from '../../frontend/core/identite';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

describe('la fenêtre de bureau', () => {
  let application: ApplicationBureau | undefined;
  afterEach(async () => {
    await application?.fermer();
    application = undefined;
  });

  it("s'ouvre avec son titre, sa taille et la page embarquée", async () => {
    application = await ApplicationBureau.demarrer();
    const titre = await application.attendreValeur<string>(
      `return document.querySelector('h1')?.textContent`,
    );
    expect(titre).toBe(identiteApplication.nom);
    expect(await application.session.executer('return location.href')).toBe('velkor://localhost/index.html');
    expect(await application.session.executer('return document.body.innerText')).toContain(
      `Version ${identiteApplication.version}`,
    );
    expect(await application.session.executer('return window.isSecureContext')).toBe(true);
    const rect = (await application.session.commande('GET', '/window/rect')) as { width: number; height: number };
    expect([rect.width, rect.height]).toEqual([1200, 800]);
  });
});
