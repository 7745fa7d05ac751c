// Every face of the application at phone, tablet and desktop widths, in both themes:
// nothing may overflow the window sideways. The screenshots land in build/captures for
// a person to look at.
import { describe, expect, it } from 'vitest';
import { nouveauContexte } from '../outils/chromium';
import { Assistant, EcranVerrouModele, ShellModele } from '../modeles/application';
import { bancNavigateur } from '../outils/banc-navigateur';
import { capturer } from '../outils/captures';

const banc = bancNavigateur();

const largeurs = [360, 800, 1280];

describe('les écrans à chaque largeur', () => {
  it.each(largeurs)('%i px, thèmes clair et sombre', async (largeur) => {
    const contexte = await nouveauContexte(banc.navigateur, largeur, largeur < 640 ? 740 : 800);
    const page = await contexte.newPage();
    await page.goto(`${banc.serveur.adresse}/`);
    const assistant = new Assistant(page);
    await assistant.attendre();
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
      await capturer(page, `assistant-${largeur}-${theme}`);
    }
    await page.evaluate(() => (document.documentElement.dataset.theme = 'clair'));
    await assistant.creer({ pin: '123456' });
    const shell = new ShellModele(page);
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await capturer(page, `accueil-${largeur}-clair`);

    await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
    await page.getByRole('status').waitFor();
    if (largeur < 1024) {
      await shell.menuModules().click();
      await capturer(page, `menu-modules-${largeur}-clair`);
      await shell.menuModules().click();
    }
    if (largeur < 640) {
      await page.getByRole('button', { name: 'Plus', exact: true }).click();
      await capturer(page, `menu-plus-${largeur}-clair`);
      await shell.entreeMenu('Audit SHA-256').click();
    } else {
      await page.getByRole('button', { name: 'Audit', exact: true }).click();
    }
    await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
    await page.getByText(/Chaîne SHA-256 intacte/).waitFor();
    await capturer(page, `journal-${largeur}-clair`);

    if (largeur < 640) {
      // secondary screens have no bottom bar: the modules menu switches the theme
      await shell.choisirDansModules('Mode sombre');
    } else {
      await page.getByRole('button', { name: 'Changer de thème' }).click();
    }
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe('sombre');
    await shell.boutonVerrou().click();
    await new EcranVerrouModele(page).champPin.waitFor();
    await capturer(page, `verrou-${largeur}-sombre`);
    await new EcranVerrouModele(page).deverrouiller(undefined, '123456');
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await capturer(page, `accueil-${largeur}-sombre`);
    await contexte.close();
  });
});
