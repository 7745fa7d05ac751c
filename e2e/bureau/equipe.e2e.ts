// Sharing from the real desktop window: the owner starts the sharing server from the
// team screen, the card shows the address the server reports, and a browser on the same
// machine reaches the invitation page at that port; stopping closes the port.

import { chromium } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { textesEquipe, textesServeur } from '../../frontend/equipe/textes';
import { textesMenus } from '../../frontend/shell/textes';
import { ApplicationBureau } from '../outils/bureau';
import { argumentsChromium, cheminChromium } from '../outils/chromium';

const badgeActif = `const badge = [...document.querySelectorAll('main *')].find((e) => e.children.length === 0 && e.textContent.startsWith('Actif · http://'));
   return badge?.textContent.slice('Actif · '.length) ?? '';`;

describe('le partage Wi-Fi dans la fenêtre', () => {
  let application: ApplicationBureau | undefined;
  afterEach(async () => {
    await application?.fermer();
    application = undefined;
  });

  it("démarre le serveur depuis l'écran Équipe ; un navigateur de la machine ouvre la page d'invitation", async () => {
    application = await ApplicationBureau.demarrer();
    await application.creerProprietaire('246810');
    await application.ouvrirDepuisMenu(textesMenus.equipe, new RegExp(`^${textesEquipe.titre}$`));
    await application.cliquerBouton(textesServeur.activer);
    const urlBase = await application.attendreValeur<string>(badgeActif, 20_000);
    const port = Number(new URL(urlBase).port);
    expect(port).toBeGreaterThan(0);

    const navigateur = await chromium.launch({ executablePath: cheminChromium, headless: true, args: argumentsChromium });
    try {
      const onglet = await navigateur.newPage();
      const reponse = await onglet.goto(`http://127.0.0.1:${port}/rejoindre-equipe?invite=123456`);
      expect(reponse?.status()).toBe(200);
      // the application's own page, served by the window's server
      await onglet.waitForSelector('.velkor-application', { state: 'attached', timeout: 15_000 });
      expect(await onglet.title()).toContain('VELKOR Studelio Pro');
    } finally {
      await navigateur.close();
    }

    await application.cliquerBouton(textesServeur.arreter);
    await application.attendreValeur(
      `return [...document.querySelectorAll('main *')].some((e) => e.children.length === 0 && e.textContent === ${JSON.stringify(textesServeur.arrete)})`,
    );
    await expect(fetch(`http://127.0.0.1:${port}/`)).rejects.toThrow();
  });
});
