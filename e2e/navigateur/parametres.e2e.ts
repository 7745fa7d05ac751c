// The settings screen in Chromium, as a new owner meets it: the identity seen by the
// dashboard at once, the question before unsaved edits are left, real images imported
// and decoded, "Retour au manuscrit", the form display sliders, phones, and the accounts
// that never reach the screen.
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import {
  textesAffichage,
  textesIdentite,
  textesParametres,
  textesRubriques,
  textesVisuels,
} from '../../frontend/parametres/textes';
import { textesBarre, textesQuestion } from '../../frontend/shell/textes';
import { ajouterCollaborateur, EcranVerrouModele, premierDemarrage, ShellModele, textesMenus } from '../modeles/application';
import { nouveauContexte } from '../outils/chromium';
import { bancNavigateur } from '../outils/banc-navigateur';
import { capturer } from '../outils/captures';
import { dessinerPng, lireImage, structureStockee } from '../modeles/visuels';
import { COTE_MAX_VISUEL_PX, OCTETS_MAX_FICHIER_VISUEL } from '../../frontend/core/visuels';
import { mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const banc = bancNavigateur();

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

// A real 1×1 PNG, and a file that starts like one but is cut short: only decoding tells.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);
const PNG_TRONQUE = PNG.subarray(0, 40);

async function demarrer(largeur = 1280, hauteur = 800): Promise<ShellModele> {
  contexte = await nouveauContexte(banc.navigateur, largeur, hauteur);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  return premierDemarrage(page);
}

class EcranParametresModele {
  constructor(readonly page: Page) {}

  /** Through the top bar's button, or on phones (where the bar has none) the modules menu. */
  async ouvrir(shell: ShellModele) {
    const bouton = this.page.getByRole('button', { name: textesBarre.parametres, exact: true });
    if (await bouton.isVisible()) await bouton.click();
    else await shell.choisirDansModules(textesMenus.parametres);
    await expect.poll(() => shell.titreEcran().textContent()).toBe(textesParametres.titre);
  }
  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }
  bouton(nom: string) {
    return this.page.getByRole('button', { name: nom, exact: true });
  }
  message() {
    return this.page.locator('.velkor-carte-message span');
  }
  async importer(bouton: string, fichier: string | { name: string; mimeType: string; buffer: Buffer }) {
    const [choix] = await Promise.all([this.page.waitForEvent('filechooser'), this.bouton(bouton).click()]);
    await choix.setFiles(fichier);
  }
}

/** The page loaded again (the session stays): everything is read back from storage. */
async function redemarrer(shell: ShellModele) {
  await page.reload();
  await shell.titreAccueil().waitFor({ timeout: 20_000 });
}

const sousTitre = () => page.locator('.velkor-sous-titre');

describe('l’identité de l’entreprise', () => {
  it('enregistrée, elle paraît aussitôt sur le tableau de bord et reste après un rechargement', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    await ecran.champ(textesIdentite.entreprise).fill('Lycée Savorgnan');
    await ecran.champ(textesIdentite.pays).selectOption({ label: 'Cameroun (+237 — FCFA)' });
    expect(await ecran.champ(textesIdentite.mentions).inputValue()).toBe('Cameroun\nDevise : FCFA (XAF)');
    await ecran.bouton(textesIdentite.enregistrer).click();
    await expect.poll(() => ecran.message().textContent()).toBe(textesParametres.enregistre);

    await shell.retour();
    await shell.page.getByRole('heading', { name: 'Tableau de bord — Lycée Savorgnan' }).waitFor();
    expect(await sousTitre().textContent()).toMatch(/^Cameroun · FCFA · /);
    await redemarrer(shell);
    expect(await shell.titreAccueil().textContent()).toBe('Tableau de bord — Lycée Savorgnan');
  });

  it('quitter avec des modifications non enregistrées pose la question ; parti, elles ne restent pas', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    await ecran.champ(textesIdentite.entreprise).fill('Brouillon');
    await ecran.champ(textesIdentite.pays).selectOption('CD');

    await shell.retour();
    const question = page.getByRole('alertdialog', { name: textesQuestion.titre });
    await question.waitFor();
    await ecran.bouton(textesQuestion.continuer).click();
    await question.waitFor({ state: 'detached' });
    expect(await ecran.champ(textesIdentite.entreprise).inputValue()).toBe('Brouillon');

    await shell.retour();
    await ecran.bouton(textesQuestion.quitter).click();
    await shell.page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' }).waitFor();
    expect(await sousTitre().textContent()).toMatch(/^République du Congo · FCFA · /);

    // and back on the screen, the fields read the stored values, with nothing to ask
    await ecran.ouvrir(shell);
    expect(await ecran.champ(textesIdentite.entreprise).inputValue()).toBe('Mon Entreprise');
    await shell.retour();
    await shell.titreAccueil().waitFor();
    expect(await question.count()).toBe(0);
  });
});

describe('les visuels A4', () => {
  it('une vraie image importée s’affiche et s’active ; un faux ou une image abîmée sont refusés ; retour au manuscrit', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    const signature = ecran.champ(textesVisuels.apposerSignature);
    const cachet = ecran.champ(textesVisuels.apposerCachet);

    await ecran.importer(textesVisuels.importerSignature, { name: 'signature.png', mimeType: 'image/png', buffer: PNG });
    await expect.poll(() => ecran.message().textContent()).toBe(textesVisuels.importe);
    const vignette = page.getByAltText(textesVisuels.apercuSignature);
    await expect
      .poll(() =>
        vignette.evaluate((img: HTMLImageElement) => [img.complete, img.naturalWidth, img.getBoundingClientRect().height]),
      )
      .toEqual([true, 1, 34]);
    expect(await vignette.evaluate((img) => getComputedStyle(img).backgroundColor)).toBe('rgb(255, 255, 255)');
    expect(await signature.isChecked()).toBe(true);
    await ecran.importer(textesVisuels.importerCachet, { name: 'cachet.png', mimeType: 'image/png', buffer: PNG });
    await page.getByAltText(textesVisuels.apercuCachet).waitFor();
    expect(await cachet.isChecked()).toBe(true);

    for (const fichier of [
      { name: 'texte.png', mimeType: 'image/png', buffer: Buffer.from('ceci est un texte') },
      { name: 'abime.png', mimeType: 'image/png', buffer: PNG_TRONQUE },
    ]) {
      await ecran.bouton('Fermer').click();
      await ecran.importer(textesVisuels.importerLogo, fichier);
      await expect.poll(() => ecran.message().textContent()).toBe(textesVisuels.illisible);
      expect(await page.getByAltText(textesVisuels.apercuLogo).count()).toBe(0);
      expect(await ecran.champ(textesVisuels.afficherLogo).isChecked()).toBe(false);
    }

    await capturer(page, 'parametres-large');
    await ecran.bouton(textesVisuels.manuscrit).click();
    await expect.poll(() => ecran.message().textContent()).toBe(textesVisuels.manuscritActive);
    expect([await signature.isChecked(), await cachet.isChecked()]).toEqual([false, false]);

    // stored: after a restart the images are still there, their use still off
    await redemarrer(shell);
    await ecran.ouvrir(shell);
    await page.getByAltText(textesVisuels.apercuSignature).waitFor();
    await page.getByAltText(textesVisuels.apercuCachet).waitFor();
    expect([await signature.isChecked(), await cachet.isChecked()]).toEqual([false, false]);
  });
});

describe('les visuels A4 à la taille des documents', () => {
  it('une grande image est redessinée à 600 px au plus : un cachet garde sa transparence en PNG, une photo devient JPEG ; au-delà de 40 Mo, refus', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);

    const cachet = await dessinerPng(page, { largeur: 2400, hauteur: 1200, genre: 'trait' });
    await ecran.importer(textesVisuels.importerCachet, { name: 'cachet.png', mimeType: 'image/png', buffer: cachet });
    await expect.poll(() => ecran.message().textContent(), { timeout: 20_000 }).toBe(textesVisuels.importe);
    const photo = await dessinerPng(page, { largeur: 3000, hauteur: 2000, genre: 'photo' });
    await ecran.bouton('Fermer').click();
    await ecran.importer(textesVisuels.importerLogo, { name: 'logo.png', mimeType: 'image/png', buffer: photo });
    await expect.poll(() => ecran.message().textContent(), { timeout: 20_000 }).toBe(textesVisuels.importe);

    const stockee = (await structureStockee(page))!;
    expect(await lireImage(page, String(stockee.cachetDataUrl))).toMatchObject({
      type: 'image/png',
      largeur: COTE_MAX_VISUEL_PX,
      hauteur: COTE_MAX_VISUEL_PX / 2,
      transparente: true,
    });
    const logo = (await lireImage(page, String(stockee.logoDataUrl)))!;
    expect(logo).toMatchObject({ type: 'image/jpeg', largeur: COTE_MAX_VISUEL_PX, hauteur: 400, transparente: false });
    expect(photo.length).toBeGreaterThan(2_000_000);
    expect(logo.longueur).toBeLessThan(photo.length / 20);
    expect(await ecran.champ(textesVisuels.afficherLogo).isChecked()).toBe(true);

    // refused on its weight alone: nothing is decoded, nothing changes
    const dossier = mkdtempSync(join(tmpdir(), 'velkor-visuel-'));
    try {
      const lourd = join(dossier, 'scan.png');
      writeFileSync(lourd, cachet.subarray(0, 64));
      truncateSync(lourd, OCTETS_MAX_FICHIER_VISUEL + 1);
      await ecran.bouton('Fermer').click();
      await ecran.importer(textesVisuels.importerSignature, lourd);
      await expect.poll(() => ecran.message().textContent()).toBe(textesVisuels.tropLourd);
    } finally {
      rmSync(dossier, { recursive: true, force: true });
    }
    expect(await page.getByAltText(textesVisuels.apercuSignature).count()).toBe(0);
    expect((await structureStockee(page))?.signatureDataUrl).toBeUndefined();
  });
});

describe('l’affichage des formulaires', () => {
  const variable = () =>
    page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--velkor-field-height'));

  it('le curseur de hauteur s’arrête à 56 px, s’applique aux champs et reste au prochain démarrage', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    const hauteur = page.getByRole('slider', { name: /^Hauteur/ });
    await hauteur.focus();
    for (let i = 0; i < 20; i++) await page.keyboard.press('ArrowRight');
    expect(await page.getByLabel(textesAffichage.hauteur(56, 'px')).inputValue()).toBe('56');
    expect(await variable()).toBe('56px');
    expect(await ecran.champ(textesIdentite.ville).evaluate((c) => c.getBoundingClientRect().height)).toBe(56);
    expect(await ecran.champ(textesAffichage.exempleLibelle).evaluate((c) => c.getBoundingClientRect().height)).toBe(56);

    await redemarrer(shell);
    expect(await variable()).toBe('56px');
  });

  it('sur téléphone : rubriques, unités en dp, retour aux 40 dp / 2 dp', async () => {
    const shell = await demarrer(360, 740);
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    const rubriques = page.getByRole('navigation', { name: textesParametres.rubriques });
    expect(await rubriques.getByRole('link').allTextContents()).toEqual(Object.values(textesRubriques));
    await rubriques.getByRole('link', { name: textesRubriques.affichage }).click();
    await expect
      .poll(() =>
        page.locator('#parametres-affichage').evaluate((carte) => carte.getBoundingClientRect().top < window.innerHeight),
      )
      .toBe(true);

    expect(await ecran.champ(textesAffichage.exempleLibelle).inputValue()).toBe(textesAffichage.exempleTelephone);
    const hauteur = page.getByRole('slider', { name: /^Hauteur/ });
    await hauteur.focus();
    await page.keyboard.press('ArrowRight');
    await page.getByLabel(textesAffichage.hauteur(41, 'dp')).waitFor();
    expect(await variable()).toBe('41px');
    await ecran.bouton(textesAffichage.retablirTelephone).click();
    await page.getByLabel(textesAffichage.hauteur(40, 'dp')).waitFor();
    expect(await variable()).toBe('40px');

    await capturer(page, 'parametres-telephone');
  });
});

describe('les sauvegardes chiffrées', () => {
  it('une sauvegarde exportée puis restaurée remet ses réglages, à l’écran et sur le tableau de bord', async () => {
    const shell = await demarrer();
    const ecran = new EcranParametresModele(page);
    await ecran.ouvrir(shell);
    await ecran.champ(textesIdentite.entreprise).fill('Institut Sauvegardé');
    await ecran.bouton(textesIdentite.enregistrer).click();
    await expect.poll(() => ecran.message().textContent()).toBe(textesParametres.enregistre);

    await ecran.bouton(textesAffichage.exporter).click();
    const exporter = page.getByRole('dialog', { name: D.titreExport });
    await exporter.getByLabel(D.phrase, { exact: true }).fill('phrase du test');
    const [telechargement] = await Promise.all([
      page.waitForEvent('download', { timeout: 60_000 }),
      exporter.getByRole('button', { name: D.chiffrer }).click(),
    ]);
    const chemin = await telechargement.path();
    await expect
      .poll(() => ecran.message().textContent(), { timeout: 20_000 })
      .toMatch(/^Sauvegarde chiffrée AES-256-GCM créée\. /);
    expect(await exporter.count()).toBe(0);

    await ecran.champ(textesIdentite.entreprise).fill('Nom remplacé');
    await ecran.bouton(textesIdentite.enregistrer).click();
    await expect.poll(() => ecran.message().textContent()).toBe(textesParametres.enregistre);

    await ecran.importer(textesAffichage.restaurer, chemin);
    const restaurer = page.getByRole('dialog', { name: D.titreImport });
    await restaurer.getByLabel(D.phrase, { exact: true }).fill('phrase du test');
    await restaurer.getByRole('button', { name: D.dechiffrer }).click();
    await expect.poll(() => ecran.message().textContent(), { timeout: 60_000 }).toMatch(/^Sauvegarde restaurée : /);
    expect(await ecran.champ(textesIdentite.entreprise).inputValue()).toBe('Institut Sauvegardé');

    // the restored settings are the stored ones: nothing to ask when leaving
    await shell.retour();
    await shell.page.getByRole('heading', { name: 'Tableau de bord — Institut Sauvegardé' }).waitFor();
    await redemarrer(shell);
    expect(await shell.titreAccueil().textContent()).toBe('Tableau de bord — Institut Sauvegardé');
  });
});

describe('les comptes qui n’ont pas accès aux paramètres', () => {
  it('un lecteur et un gestionnaire ne les atteignent jamais', async () => {
    const shell = await demarrer(800);
    await ajouterCollaborateur(page, 'lecteur1', 'lecteur', '111111');
    await ajouterCollaborateur(page, 'gestion1', 'gestionnaire', '222222');
    const verrou = new EcranVerrouModele(page);
    for (const [identifiant, pin] of [
      ['lecteur1', '111111'],
      ['gestion1', '222222'],
    ] as const) {
      await shell.boutonVerrou().click();
      await verrou.champCompte.selectOption(identifiant);
      await verrou.deverrouiller(undefined, pin);
      await shell.titreAccueil().waitFor({ timeout: 20_000 });
      expect(await page.getByRole('button', { name: textesBarre.parametres }).count()).toBe(0);
      await shell.menuModules().click();
      expect(await shell.entreeMenu(textesMenus.parametres).count()).toBe(0);
      expect(await page.getByLabel(textesIdentite.entreprise, { exact: true }).count()).toBe(0);
      await shell.menuModules().click();
    }
  });
});
