import { describe, expect, it } from 'vitest';
import { identiteApplication } from '../../frontend/core/identite';
import { nouveauContexte } from '../outils/chromium';
import { bancNavigateur } from '../outils/banc-navigateur';

const banc = bancNavigateur();

describe('la page dans un navigateur ordinaire', () => {
  it("se charge, affiche le nom de l'application et ne trouve aucun pont hôte", async () => {
    const contexte = await nouveauContexte(banc.navigateur);
    const page = await contexte.newPage();
    const erreurs: string[] = [];
    page.on('pageerror', (e) => erreurs.push(e.message));
    await page.goto(`${banc.serveur.adresse}/`);
    await expect.poll(() => page.getByRole('heading', { name: identiteApplication.nom }).count()).toBe(1);
    expect(await page.locator('[data-hote]').getAttribute('data-hote')).toBe('absent');
    expect(await page.title()).toBe(identiteApplication.nom);
    expect(erreurs).toEqual([]);
    await contexte.close();
  });
});
