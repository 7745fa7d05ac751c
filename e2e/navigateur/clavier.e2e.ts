// The application with the keyboard alone, in Chromium. Every kind of dialog is opened
// from a focused control with Enter, then: the focus is inside, Tab and Shift+Tab pressed
// again and again never leave it, Escape closes it, and the focus is back on the control
// that opened it. Besides: the skip link is the first Tab stop, a record form starts on
// its first field, the conflict window reads from its top on a phone, and an open menu
// closes when the window grows past its button.
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { NOM_BASE } from '../../frontend/core/base';
import { catalogueModules, moduleParId } from '../../frontend/core/catalogue';
import { questionsEvaluation } from '../../frontend/core/formation';
import { textesFenetreTitre, textesFormationEcran as TF } from '../../frontend/formation/textes';
import { textesDate, textesFormulaire, textesListe, textesOutils, textesSuppression } from '../../frontend/modules/textes';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesAffichage } from '../../frontend/parametres/textes';
import { textesBarre, textesMenus, textesTableauDeBord } from '../../frontend/shell/textes';
import { textesConflits as C, textesPaquet as P } from '../../frontend/synchro/textes';
import { premierDemarrage, type ShellModele } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { EcranParametresModele } from '../modeles/parametres';
import { lireStoresDansPage } from '../outils/base-page';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
const UE = moduleParId('module1')!;
const PLANNING = moduleParId('module2')!;
const NOMBRE_EXEMPLES = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);
// more presses than any dialog has controls: each goes round at least once
const APPUIS = 40;

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function demarrer(largeur = 1280, hauteur = 800): Promise<ShellModele> {
  contexte = await nouveauContexte(banc.navigateur, largeur, hauteur);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  return premierDemarrage(page);
}

async function avecExemples(largeur?: number, hauteur?: number): Promise<ShellModele> {
  const shell = await demarrer(largeur, hauteur);
  await page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
  await page.getByText(textesTableauDeBord.exemplesCharges(NOMBRE_EXEMPLES)).waitFor();
  return shell;
}

const aLeFocus = (element: Locator) => element.evaluate((e) => e === document.activeElement);
const contientLeFocus = (element: Locator) => element.evaluate((e) => e.contains(document.activeElement));

/** Focuses `ouvreur` and presses Enter, as a keyboard user opens it. */
async function activer(ouvreur: Locator) {
  await ouvreur.focus();
  await page.keyboard.press('Enter');
}

/**
 * The dialog holds the keyboard: the focus is inside, Tab and Shift+Tab keep it there,
 * Escape closes the dialog and the focus is back on `ouvreur`.
 */
async function verifierClavier(dialogue: Locator, ouvreur: Locator) {
  await dialogue.waitFor();
  await expect.poll(() => contientLeFocus(dialogue)).toBe(true);
  for (const touche of ['Tab', 'Shift+Tab']) {
    for (let i = 0; i < APPUIS; i++) {
      await page.keyboard.press(touche);
      expect(await contientLeFocus(dialogue), `${touche} n° ${i + 1}`).toBe(true);
    }
  }
  await page.keyboard.press('Escape');
  await dialogue.waitFor({ state: 'detached' });
  expect(await aLeFocus(ouvreur)).toBe(true);
}

describe('le clavier seul', () => {
  it('« Aller au contenu » est le premier arrêt de tabulation, visible, et mène à la zone principale', async () => {
    await demarrer();
    await page.keyboard.press('Tab');
    const lien = page.getByRole('link', { name: textesBarre.allerAuContenu });
    expect(await aLeFocus(lien)).toBe(true);
    expect((await lien.boundingBox())?.width).toBeGreaterThan(40);
    await page.keyboard.press('Enter');
    expect(await aLeFocus(page.getByRole('main'))).toBe(true);
    expect((await lien.boundingBox())?.width ?? 0).toBeLessThanOrEqual(1);
  });

  it('un formulaire de fiche commence sur son premier champ', async () => {
    await demarrer();
    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(UE.nom);
    await activer(ecran.boutonAjouter());
    await page.getByRole('heading', { name: /^Enregistrer — / }).waitFor();
    expect(await aLeFocus(page.locator('form').locator('input, select, textarea').first())).toBe(true);
    expect(await aLeFocus(ecran.champ('Code UE'))).toBe(true);
  });

  it('la création rapide et le calendrier d’un champ date', async () => {
    await demarrer();
    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(PLANNING.nom);
    await activer(ecran.boutonAjouter());
    const plus = page.getByRole('button', { name: textesFormulaire.creerRapidement(UE.objetCentral) });
    await activer(plus);
    const creation = page.getByRole('dialog', { name: /^Création rapide — / });
    await creation.waitFor();
    expect(await aLeFocus(creation.locator('input, select').first())).toBe(true);
    await verifierClavier(creation, plus);

    const calendrier = page.getByRole('button', { name: textesDate.ouvrirCalendrier('Date séance / rendu') });
    await activer(calendrier);
    await verifierClavier(page.getByRole('dialog', { name: textesDate.ouvrirCalendrier('Date séance / rendu') }), calendrier);
    // Escape closed the calendar only
    expect(await page.getByRole('heading', { name: /^Enregistrer — / }).count()).toBe(1);
  });

  it('la question de suppression, l’aperçu A4 et, sur un téléphone, la feuille d’actions', async () => {
    await avecExemples();
    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(UE.nom);
    await ecran.caseDe('UE-L2-302').focus();
    await page.keyboard.press('Space');
    const supprimer = page.getByRole('button', { name: textesListe.supprimerSelection(1) });
    await activer(supprimer);
    await verifierClavier(page.getByRole('alertdialog', { name: textesSuppression.titre }), supprimer);
    expect(await ecran.caseDe('UE-L2-302').isChecked()).toBe(true);

    const apercu = ecran.outil(textesOutils.apercu);
    await activer(apercu);
    await verifierClavier(ecran.apercu(), apercu);

    await page.setViewportSize({ width: 360, height: 740 });
    const actions = page.getByRole('button', { name: textesListe.actionsPour('UE-L2-302') });
    await activer(actions);
    await verifierClavier(page.getByRole('dialog', { name: 'UE-L2-302' }), actions);
  });

  it('la sauvegarde chiffrée', async () => {
    const shell = await demarrer();
    const parametres = new EcranParametresModele(page);
    await parametres.ouvrir(shell);
    const exporter = parametres.bouton(textesAffichage.exporter);
    await activer(exporter);
    const dialogue = parametres.dialogue(D.titreExport);
    await dialogue.waitFor();
    expect(await aLeFocus(dialogue.getByLabel(D.phrase, { exact: true }))).toBe(true);
    await verifierClavier(dialogue, exporter);
  });

  it('la fenêtre du certificat', async () => {
    await demarrer();
    await page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.formation, exact: true }).click();
    const carte = page
      .locator('article.velkor-carte-formation')
      .filter({ has: page.getByRole('heading', { name: UE.nom, exact: true }) });
    await carte.getByRole('button', { name: TF.evaluer }).click();
    for (const [i, question] of questionsEvaluation(UE).entries()) {
      const groupe = page.getByRole('group', { name: TF.question(i + 1, 5, question.enonce) });
      await groupe.getByRole('radio', { name: question.options[question.bonneIndex], exact: true }).check();
    }
    await page.getByRole('button', { name: TF.corriger }).click();
    const certificat = carte.getByRole('button', { name: TF.certificat });
    await activer(certificat);
    const fenetre = page.getByRole('dialog', { name: textesFenetreTitre.certificat });
    await fenetre.waitFor();
    expect(await aLeFocus(fenetre.getByRole('heading', { name: textesFenetreTitre.certificat }))).toBe(true);
    await verifierClavier(fenetre, certificat);
  });
});

describe('la fenêtre des conflits sur un téléphone', () => {
  /** A package from "another device": two teaching units changed there at the same version. */
  async function paquetEnConflit(): Promise<Buffer> {
    const contenu = await page.evaluate(lireStoresDansPage, { base: NOM_BASE, noms: [UE.table] });
    const fiches = contenu[UE.table] as Record<string, unknown>[];
    const autres = fiches.slice(0, 2).map((f) => ({
      ...f,
      enseignant_amphi: `${String(f.enseignant_amphi)} (autre appareil)`,
      montant_attendu: 1234567,
    }));
    const paquet = {
      version_format: 1,
      appareil_emetteur: 'test',
      genere_le: new Date().toISOString(),
      tables: { [UE.table]: autres },
      tombstones: [],
    };
    return Buffer.from(JSON.stringify(paquet));
  }

  it('s’ouvre en haut, nomme la fiche par sa référence, écrit les nombres en français, ne coupe aucun libellé, et tient le clavier', async () => {
    const shell = await avecExemples(360, 740);
    const fichier = await paquetEnConflit();
    await shell.choisirDansModules(textesMenus.equipeWifi);
    const importer = page.getByRole('button', { name: P.importer, exact: true });
    const [choix] = await Promise.all([page.waitForEvent('filechooser'), activer(importer)]);
    await choix.setFiles({ name: 'paquet.json', mimeType: 'application/json', buffer: fichier });

    const fenetre = page.getByRole('dialog', { name: C.libelle });
    await fenetre.waitFor();
    const lire = () =>
      fenetre.evaluate((f) => {
        // a word laid out on two lines has two boxes
        const coupes: string[] = [];
        for (const cellule of f.querySelectorAll('th')) {
          const texte = cellule.firstChild;
          if (!(texte instanceof Text)) continue;
          for (const mot of texte.data.matchAll(/\S+/g)) {
            const plage = document.createRange();
            plage.setStart(texte, mot.index);
            plage.setEnd(texte, mot.index + mot[0].length);
            if (plage.getClientRects().length > 1) coupes.push(mot[0]);
          }
        }
        return {
          haut: f.scrollTop,
          defile: f.scrollHeight > f.clientHeight,
          titreAuFocus: document.activeElement === f.querySelector('h2'),
          contexte: f.querySelector('.velkor-contexte-conflit')?.textContent ?? '',
          montants: [...f.querySelectorAll('tr')]
            .filter((l) => l.querySelector('th')?.textContent === 'Coût polycopiés')
            .map((l) => [...l.querySelectorAll('td')].map((c) => c.textContent)),
          coupes,
        };
      });

    const premiere = await lire();
    expect(premiere).toMatchObject({ haut: 0, defile: true, titreAuFocus: true, coupes: [] });
    expect(premiere.contexte).toMatch(
      new RegExp(`^Module : ${UE.nom} · Fiche UE-[A-Z0-9-]+ · ${C.badgePaquet.replace(/[().]/g, '\\$&')}$`),
    );
    expect(premiere.montants[0]?.[1]).toBe('1\u00a0234\u00a0567 FCFA');
    expect(premiere.montants[0]?.[0]).toMatch(/^\d{1,3}(\u00a0\d{3})* FCFA$/);

    // keep this side of the first one with the keyboard: the second opens at its top too
    await fenetre.evaluate((f) => (f.scrollTop = f.scrollHeight));
    await activer(fenetre.getByRole('button', { name: C.garderLocale }));
    await expect.poll(() => fenetre.getByRole('heading').textContent()).toBe(C.titre(1));
    await expect.poll(async () => (await lire()).titreAuFocus).toBe(true);
    expect(await lire()).toMatchObject({ haut: 0, coupes: [] });
    expect((await lire()).contexte).not.toBe(premiere.contexte);

    await verifierClavier(fenetre, importer);
  });
});

describe('les menus quand la fenêtre s’élargit', () => {
  it('le menu des modules se ferme dès que le menu latéral complet le remplace', async () => {
    const shell = await demarrer(800);
    await shell.menuModules().click();
    const menu = page.getByRole('navigation', { name: textesBarre.modules });
    await menu.waitFor();
    await page.setViewportSize({ width: 1000, height: 800 });
    expect(await menu.count()).toBe(1);
    await page.setViewportSize({ width: 1100, height: 800 });
    await menu.waitFor({ state: 'detached' });
  });

  it('sur un téléphone, le menu des modules et le menu Plus se ferment quand le menu latéral apparaît', async () => {
    const shell = await demarrer(360, 740);
    for (const [bouton, nom] of [
      [shell.menuModules(), textesBarre.modules],
      [page.getByRole('button', { name: textesBarre.plus, exact: true }), textesBarre.plus],
    ] as const) {
      await page.setViewportSize({ width: 360, height: 740 });
      await bouton.click();
      const menu = page.getByRole('navigation', { name: nom });
      await menu.waitFor();
      await page.setViewportSize({ width: 700, height: 740 });
      await menu.waitFor({ state: 'detached' });
    }
  });
});
