import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { messagesVerrou, raisonsVerrou } from '../../frontend/comptes/textes';
import { textesMenus } from '../../frontend/shell/textes';
import { nouveauContexte } from '../outils/chromium';
import { ajouterCollaborateur, EcranVerrouModele, premierDemarrage } from '../modeles/application';
import { bancNavigateur } from '../outils/banc-navigateur';

const banc = bancNavigateur();

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function ouvrir(largeur = 1280, horloge = false) {
  contexte = await nouveauContexte(banc.navigateur, largeur, 800);
  page = await contexte.newPage();
  if (horloge) await page.clock.install();
  await page.goto(`${banc.serveur.adresse}/`);
}

function masquer(page: Page, masque: boolean) {
  return page.evaluate((m) => {
    Object.defineProperty(document, 'visibilityState', { value: m ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, masque);
}

describe('le verrouillage automatique', () => {
  beforeEach(() => ouvrir(1280, true));

  it("15 minutes sans saisie verrouillent dans les 15 s ; une touche à 14 minutes repousse d'autant", async () => {
    await premierDemarrage(page);
    const verrou = new EcranVerrouModele(page);
    await page.clock.runFor('14:00');
    await page.keyboard.press('Shift');
    await page.clock.runFor('14:45');
    expect(await verrou.champPin.count()).toBe(0);
    await page.clock.runFor('00:30');
    await verrou.champPin.waitFor();
    expect(await page.getByText(raisonsVerrou.inactivite).count()).toBe(1);
  });

  it('16 minutes en arrière-plan verrouillent au retour', async () => {
    await premierDemarrage(page);
    await page.mouse.click(5, 400);
    await masquer(page, true);
    await page.clock.fastForward('16:00');
    await masquer(page, false);
    await new EcranVerrouModele(page).champPin.waitFor();
    expect(await page.getByText(raisonsVerrou.arrierePlan).count()).toBe(1);
  });
});

describe('la navigation', () => {
  beforeEach(() => ouvrir(800));

  it('module 2, module 3, paramètres, puis trois retours : module 3, module 2, tableau de bord', async () => {
    const shell = await premierDemarrage(page);
    await shell.choisirDansModules('Emploi du temps, TD et devoirs');
    await shell.choisirDansModules('Examens, notes et rattrapages');
    await shell.choisirDansModules(textesMenus.parametres);
    await expect.poll(() => shell.titreEcran().textContent()).toBe('Paramètres');
    for (const attendu of [
      'Examens, notes et rattrapages',
      'Emploi du temps, TD et devoirs',
      'Tableau de bord — Mon Entreprise',
    ]) {
      await shell.retour();
      await expect.poll(() => shell.titreEcran().textContent()).toBe(attendu);
    }
    // on the dashboard with an empty history, back does nothing
    await shell.retour();
    expect(await shell.titreEcran().textContent()).toBe('Tableau de bord — Mon Entreprise');
  });

  it('un retour avec le menu des modules ouvert ferme seulement le menu', async () => {
    const shell = await premierDemarrage(page);
    await shell.choisirDansModules('Examens, notes et rattrapages');
    await shell.menuModules().click();
    await page.locator('.velkor-menu').waitFor();
    await shell.retour();
    await expect.poll(() => page.locator('.velkor-menu').count()).toBe(0);
    expect(await shell.titreEcran().textContent()).toBe('Examens, notes et rattrapages');
  });

  it('le bouton cadenas verrouille, et le déverrouillage ramène au tableau de bord', async () => {
    const shell = await premierDemarrage(page);
    await shell.choisirDansModules('Bourse, budget et vie étudiante');
    expect(await shell.boutonVerrou().getAttribute('title')).toBe('Verrouiller (proprietaire)');
    await shell.boutonVerrou().click();
    const verrou = new EcranVerrouModele(page);
    await verrou.champPin.waitFor();
    expect(await page.getByText(raisonsVerrou.manuel).count()).toBe(1);
    expect(await page.evaluate(() => sessionStorage.getItem('velkor-session-uid'))).toBeNull();
    await verrou.deverrouiller(undefined, '123456');
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
  });
});

describe('les rôles sur l’appareil maître', () => {
  beforeEach(() => ouvrir(800));

  it("un lecteur ne voit ni Paramètres, ni Équipe & Wi-Fi, ni Journal SHA-256 ; un compte révoqué n'entre pas", async () => {
    const shell = await premierDemarrage(page);
    await ajouterCollaborateur(page, 'lecteur1', 'lecteur', '111111');
    await ajouterCollaborateur(page, 'ancien', 'gestionnaire', '222222', false);
    await shell.boutonVerrou().click();
    const verrou = new EcranVerrouModele(page);
    await verrou.champPin.waitFor();
    // two active accounts: the account field is a list of the active ones only (store order)
    const options = await verrou.champCompte.locator('option').allTextContents();
    expect(options.sort()).toEqual(['Collaborateur lecteur1 (lecteur1)', 'proprietaire (proprietaire)']);

    await page.evaluate(() => {
      // a revoked account typed by hand is refused with its own message
      const select = document.getElementById('verrou-compte') as HTMLSelectElement;
      select.add(new Option('ancien', 'ancien'));
    });
    await verrou.champCompte.selectOption('ancien');
    await verrou.champPin.fill('222222');
    await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe(messagesVerrou.compteRevoque);

    await verrou.champCompte.selectOption('lecteur1');
    await verrou.champPin.fill('111111');
    await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    expect(await page.getByText('Session : Collaborateur lecteur1 (Lecteur)').count()).toBe(1);
    expect(await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).count()).toBe(0);
    await shell.menuModules().click();
    for (const interdit of [textesMenus.parametres, textesMenus.equipeWifi, textesMenus.journal]) {
      expect(await shell.entreeMenu(interdit).count()).toBe(0);
    }
    expect(await page.getByRole('button', { name: 'Paramètres' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Audit', exact: true }).count()).toBe(0);
  });
});
