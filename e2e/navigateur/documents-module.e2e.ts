// The document tools of a module screen in Chromium, as a student meets them: the
// statement, record sheet and blank sheet saved as PDF downloads (read back with
// poppler), the orientation memory, the preview's pages and zoom, the alignment settings
// carried into the preview and the PDF, the CSV export and import, the phone's drawer,
// action sheet and selection export, and what a reader may still do.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { aujourdhuiFr } from '../../frontend/core/dates';
import { ajouterCollaborateur, EcranVerrouModele, premierDemarrage } from '../modeles/application';
import { EcranModuleModele, semerUnites } from '../modeles/modules';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();

const UE = "Unités d'enseignement et cours";
const ETAT = `État — ${UE}`;
const FICHE = "Unité d'enseignement (UE)";
const MODULE = moduleParId('module1')!;
// PDFs can take a while the first time: the builder and its fonts load on first use
const DELAI_PDF = 60_000;

let dossier: string;
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'velkor-documents-module-'));
});
afterAll(() => {
  if (dossier && !process.env.VELKOR_GARDER_PDF) rmSync(dossier, { recursive: true, force: true });
});

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

/**
 * A new device at the given size with `unites` teaching units UE-00000 onwards
 * (subjects "Droit constitutionnel 0", "Macroéconomie 1", "Statistiques descriptives 2",
 * "Algèbre linéaire 3", then again; each 8 500 due and 3 000 paid), their module open.
 */
async function demarrer(unites: number, largeur = 1280, hauteur = 800) {
  contexte = await nouveauContexte(banc.navigateur, largeur, hauteur);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  await semerUnites(page, unites);
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(UE);
  return { shell, ecran };
}

interface Telechargement {
  nom: string;
  chemin: string;
}

/** Runs the action and saves the download it starts into the test folder. */
async function telecharger(action: () => Promise<unknown>): Promise<Telechargement> {
  const [telechargement] = await Promise.all([page.waitForEvent('download', { timeout: DELAI_PDF }), action()]);
  const nom = telechargement.suggestedFilename();
  const chemin = join(dossier, `${Date.now()}-${nom}`);
  await telechargement.saveAs(chemin);
  return { nom, chemin };
}

/** The preview's "Enregistrer PDF": the download, once its status line reports it. */
async function enregistrerDepuisApercu(ecran: EcranModuleModele): Promise<Telechargement> {
  const fichier = await telecharger(() => ecran.apercu().getByRole('button', { name: 'Enregistrer PDF' }).click());
  await ecran.apercu().getByRole('status').getByText(`Fichier « ${fichier.nom} » téléchargé.`).waitFor();
  return fichier;
}

// the formatted amounts hold narrow or non-breaking spaces; poppler gives either
const espaces = (texte: string) => texte.replace(/[\u00a0\u202f]/g, ' ');

function lirePdf(chemin: string) {
  const outil = (commande: string, ...args: string[]) => execFileSync(commande, [...args, chemin], { encoding: 'utf8' });
  const info = outil('pdfinfo');
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]),
    taille: /^Page size:\s+(.*)$/m.exec(info)?.[1],
    polices: outil('pdffonts'),
    texte: () => espaces(execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' })),
  };
}

const A4_PORTRAIT = '595.28 x 841.89 pts (A4)';
const A4_PAYSAGE = '841.89 x 595.28 pts (A4)';

function verifierRoboto(polices: string) {
  for (const face of ['Roboto-Regular', 'Roboto-Medium']) {
    expect(polices).toMatch(new RegExp(`[A-Z]{6}\\+${face}\\s+CID TrueType\\s+Identity-H\\s+yes`));
  }
}

interface Mot {
  texte: string;
  xMin: number;
  xMax: number;
  yMin: number;
}

/** The words of a PDF with their boxes, in reading order (pdftotext -bbox). */
function motsPdf(chemin: string): Mot[] {
  const xhtml = execFileSync('pdftotext', ['-bbox', chemin, '-'], { encoding: 'utf8' });
  return [...xhtml.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)].map(
    ([, xMin, yMin, xMax, texte]) => ({ texte: texte!, xMin: Number(xMin), xMax: Number(xMax), yMin: Number(yMin) }),
  );
}

/** Where a text of consecutive words sits on its line: its left and right ends. */
function etendue(mots: Mot[], texte: string): { gauche: number; droite: number } {
  const cherches = texte.split(' ');
  const debut = mots.findIndex((_, i) =>
    cherches.every((m, k) => mots[i + k]?.texte === m && Math.abs(mots[i + k]!.yMin - mots[i]!.yMin) < 1),
  );
  if (debut < 0) throw new Error(`« ${texte} » introuvable dans le PDF`);
  return { gauche: mots[debut]!.xMin, droite: mots[debut + cherches.length - 1]!.xMax };
}

describe('les PDF d’un module', () => {
  it('état, fiche et fiche vierge téléchargés ; « Portrait » vaut pour l’état et la fiche vierge, et se retrouve au rechargement', async () => {
    const { shell, ecran } = await demarrer(5);
    expect(await ecran.orientation('Paysage').getAttribute('aria-checked')).toBe('true');

    // the statement, through its preview
    await ecran.outil('Aperçu').click();
    await page.getByRole('dialog', { name: `Visualiseur PDF A4 : ${ETAT}` }).waitFor();
    const etat = await enregistrerDepuisApercu(ecran);
    expect(etat.nom).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    expect(await ecran.apercu().getByRole('status').innerText()).toBe(
      `Fichier « ${etat.nom} » téléchargé. (Paysage (A4 horizontal))`,
    );
    await page.keyboard.press('Escape');
    await ecran.apercu().waitFor({ state: 'detached' });
    expect(await ecran.message().innerText()).toContain(`Fichier « ${etat.nom} » téléchargé. (Paysage (A4 horizontal))`);
    const pdfEtat = lirePdf(etat.chemin);
    expect(pdfEtat.taille).toBe(A4_PAYSAGE);
    expect(pdfEtat.pages).toBe(1);
    verifierRoboto(pdfEtat.polices);
    const texteEtat = pdfEtat.texte();
    expect(texteEtat).toContain("ÉTAT — UNITÉS D'ENSEIGNEMENT ET COURS");
    // landscape adds the further fields: format, teacher, amount paid
    expect(texteEtat).toMatch(/Code UE\s+Intitulé matière.*Coût polycopiés.*Format cours.*Déjà acheté/s);
    for (let i = 0; i < 5; i++) expect(texteEtat).toContain(`UE-0000${i}`);
    expect(texteEtat).toContain('Macroéconomie 1');
    expect(texteEtat).toMatch(/TOTAL \(5\)\s+42 500 FCFA\s+.*15 000 FCFA/);
    expect(texteEtat).toContain('A4 Paysage · Page 1 sur 1');

    // a record sheet, portrait by default
    await page
      .getByRole('row', { name: /UE-00002/ })
      .getByRole('button', { name: 'Ouvrir' })
      .click();
    expect(await ecran.orientation('Portrait').getAttribute('aria-checked')).toBe('true');
    const fiche = await telecharger(() => ecran.bouton('Exporter PDF').click());
    expect(fiche.nom).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    await ecran.message().getByText(`Fichier « ${fiche.nom} » téléchargé. (Portrait (A4 vertical))`).waitFor();
    const pdfFiche = lirePdf(fiche.chemin);
    expect([pdfFiche.taille, pdfFiche.pages]).toEqual([A4_PORTRAIT, 1]);
    verifierRoboto(pdfFiche.polices);
    const texteFiche = pdfFiche.texte();
    expect(texteFiche).toContain(FICHE.toLocaleUpperCase('fr-FR'));
    expect(texteFiche).toContain('Réf. : UE-00002');
    expect(texteFiche).toMatch(/Intitulé matière\s+Statistiques descriptives 2/);
    expect(texteFiche).toMatch(/Reste supports\s+5 500 FCFA/);
    await ecran.bouton('Retour à la liste').click();

    // the blank sheet keeps its own default while the statement's orientation is untouched
    const vierge = await telecharger(() => ecran.outil('Fiche vierge').click());
    expect(vierge.nom).toBe('fiche-vierge-module1-landscape.pdf');
    await ecran
      .message()
      .getByText('Fichier « fiche-vierge-module1-landscape.pdf » téléchargé. (Paysage (A4 horizontal))')
      .waitFor();
    const pdfVierge = lirePdf(vierge.chemin);
    expect([pdfVierge.taille, pdfVierge.pages]).toEqual([A4_PAYSAGE, 1]);
    verifierRoboto(pdfVierge.polices);
    expect(pdfVierge.texte()).toContain("FICHE DE SAISIE VIERGE — UNITÉS D'ENSEIGNEMENT ET COURS");
    expect(pdfVierge.texte()).toMatch(/Repère\s+Code UE\s+Intitulé matière/);

    // "Portrait" in the tools: the statement, then the blank sheet of this visit follow
    await ecran.orientation('Portrait').click();
    expect(await ecran.orientation('Portrait').getAttribute('aria-checked')).toBe('true');
    await ecran.outil('Aperçu').click();
    expect(await ecran.apercu().locator('.velkor-apercu-feuille').getAttribute('data-orientation')).toBe('portrait');
    const etatPortrait = await enregistrerDepuisApercu(ecran);
    expect(etatPortrait.nom).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    await page.keyboard.press('Escape');
    const pdfPortrait = lirePdf(etatPortrait.chemin);
    expect(pdfPortrait.taille).toBe(A4_PORTRAIT);
    // six list columns only: the amount paid is not among them
    expect(pdfPortrait.texte()).toMatch(/TOTAL \(5\)\s+42 500 FCFA\s*$/m);
    expect(pdfPortrait.texte()).not.toContain('Déjà acheté');

    const viergePortrait = await telecharger(() => ecran.outil('Fiche vierge').click());
    expect(viergePortrait.nom).toBe('fiche-vierge-module1-portrait.pdf');
    await ecran
      .message()
      .getByText('Fichier « fiche-vierge-module1-portrait.pdf » téléchargé. (Portrait (A4 vertical))')
      .waitFor();
    expect(lirePdf(viergePortrait.chemin).taille).toBe(A4_PORTRAIT);

    // remembered on the device; the blank sheet is back to its own default on a new visit
    const memoire = await page.evaluate(() => localStorage.getItem('velkor-doc-orientation-v1'));
    expect(JSON.parse(memoire ?? '{}')).toMatchObject({ liste: 'portrait', fiche: 'portrait', vierge: 'landscape' });
    await page.reload();
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await ecran.ouvrir(UE);
    expect(await ecran.orientation('Portrait').getAttribute('aria-checked')).toBe('true');
    expect(await ecran.orientation('Paysage').getAttribute('aria-checked')).toBe('false');
    const viergeVisite = await telecharger(() => ecran.outil('Fiche vierge').click());
    expect(viergeVisite.nom).toBe('fiche-vierge-module1-landscape.pdf');
  });

  it('l’aperçu de 35 fiches : pages par orientation, totaux et signature en dernière page, zoom borné, Échap', async () => {
    const { ecran } = await demarrer(35);
    await ecran.outil('Aperçu').click();
    const apercu = ecran.apercu();
    const numero = apercu.locator('.velkor-apercu-numero');
    expect(await numero.innerText()).toBe('Page 1 / 4');
    const totaux = apercu.locator('.velkor-apercu-totaux');
    const signature = apercu.locator('.velkor-apercu-signature');
    expect([await totaux.count(), await signature.count()]).toEqual([0, 0]);

    await apercu.getByRole('group', { name: 'Orientation A4' }).getByRole('button', { name: 'Portrait' }).click();
    await expect.poll(() => numero.innerText()).toBe('Page 1 / 3');
    expect(await apercu.locator('tbody:not(.velkor-apercu-totaux) tr').count()).toBe(16);
    await apercu.getByRole('button', { name: 'Suiv.' }).click();
    await apercu.getByRole('button', { name: 'Suiv.' }).click();
    expect(await numero.innerText()).toBe('Page 3 / 3');
    expect(await apercu.getByRole('button', { name: 'Suiv.' }).isDisabled()).toBe(true);
    // 35 = 16 + 16 + 3
    expect(await apercu.locator('tbody:not(.velkor-apercu-totaux) tr').count()).toBe(3);
    expect(espaces(await totaux.innerText())).toMatch(/TOTAL \(35\)\s+297 500 FCFA/);
    expect(await signature.innerText()).toContain('Fait à Brazzaville, le');

    // zoom: fitted to the width (the whole portrait sheet at this size), down by steps to its floor
    const facteur = apercu.locator('.velkor-apercu-facteur');
    await expect.poll(() => facteur.innerText()).toBe('100 %');
    for (let i = 0; i < 10; i++) await apercu.getByRole('button', { name: 'Zoom arrière' }).click();
    expect(await facteur.innerText()).toBe('20 %');
    await apercu.getByRole('button', { name: 'Largeur' }).click();
    await expect.poll(() => facteur.innerText()).toBe('100 %');

    await page.keyboard.press('Escape');
    await apercu.waitFor({ state: 'detached' });
    // the orientation chosen in the preview is the statement's
    expect(await ecran.orientation('Portrait').getAttribute('aria-checked')).toBe('true');
  });
});

describe('l’alignement des cellules', () => {
  it('une colonne à droite puis une cellule centrée : la liste, l’aperçu et le PDF de l’état', async () => {
    const { ecran } = await demarrer(4);
    // the statement as it is before any setting: subjects on the left of their column
    await ecran.outil('Aperçu').click();
    const avant = motsPdf((await enregistrerDepuisApercu(ecran)).chemin);
    await page.keyboard.press('Escape');

    const codeAvant = await ecran.cellule('UE-00002', 'code_ue').getAttribute('data-h');
    await ecran.outil('Alignement').click();
    const barre = ecran.barreAlignement();
    await ecran.cellule('UE-00001', 'intitule_ue').click();
    await barre.getByRole('button', { name: 'Colonne' }).click();
    await barre.getByRole('button', { name: 'Droite' }).click();
    await ecran.outil('Alignement (1)').waitFor();
    await ecran.cellule('UE-00002', 'intitule_ue').click();
    expect(await barre.getByRole('button', { name: 'Cellule' }).getAttribute('aria-pressed')).toBe('true');
    await barre.getByRole('button', { name: 'Centré' }).click();
    await ecran.outil('Alignement (2)').waitFor();

    const horizontaux = () =>
      page
        .locator('tbody tr[data-ligne]')
        .evaluateAll((lignes) =>
          Object.fromEntries(
            lignes.map((l) => [
              l.querySelectorAll('td')[1]!.textContent,
              (l.querySelector('td[data-cle-alignement$="::intitule_ue"]') as HTMLElement).dataset.h,
            ]),
          ),
        );
    const attendus = { 'UE-00000': 'right', 'UE-00001': 'right', 'UE-00002': 'center', 'UE-00003': 'right' };
    expect(await horizontaux()).toEqual(attendus);
    expect(await page.locator('th[data-cle-alignement="__header__::intitule_ue"]').getAttribute('data-h')).toBe('right');
    // the row's other cells keep their place
    expect(await ecran.cellule('UE-00002', 'code_ue').getAttribute('data-h')).toBe(codeAvant);

    // the preview draws the same placements
    await ecran.outil('Alignement (2)').click();
    await ecran.outil('Aperçu').click();
    const apercu = ecran.apercu();
    const dansApercu = await apercu
      .locator('.velkor-apercu-tableau tbody:not(.velkor-apercu-totaux) tr')
      .evaluateAll((lignes) =>
        Object.fromEntries(lignes.map((l) => [l.children[0]!.textContent, getComputedStyle(l.children[1]!).textAlign])),
      );
    expect(dansApercu).toEqual(attendus);

    // and so does the PDF: the right-aligned subjects end together, the centred one sits
    // midway between the column's left and right text edges (the column is narrow: the
    // longer subjects take two lines, each placed on its own)
    const apres = motsPdf((await enregistrerDepuisApercu(ecran)).chemin);
    const aDroite = ['Droit constitutionnel', 'Macroéconomie 1', 'Algèbre linéaire 3'];
    const centrees = ['Statistiques', 'descriptives 2'];
    const gauche = etendue(avant, 'Macroéconomie 1').gauche;
    for (const ligne of [...aDroite, 'Statistiques']) {
      expect(etendue(avant, ligne).gauche, ligne).toBeCloseTo(gauche, 0);
    }
    const droite = etendue(apres, 'Macroéconomie 1').droite;
    for (const ligne of aDroite) expect(etendue(apres, ligne).droite, ligne).toBeCloseTo(droite, 0);
    expect(etendue(apres, 'Macroéconomie 1').gauche).toBeGreaterThan(gauche + 5);
    for (const ligne of centrees) {
      const { gauche: g, droite: d } = etendue(apres, ligne);
      expect(d, ligne).toBeLessThan(droite - 5);
      expect(g, ligne).toBeGreaterThan(gauche + 5);
      expect((g + d) / 2, ligne).toBeCloseTo((gauche + droite) / 2, -0.5);
    }
  });
});

describe('le CSV d’un module', () => {
  it('export puis réimport du même fichier, fichier Windows-1252, fichier sans données', async () => {
    const { ecran } = await demarrer(3);
    const csv = await telecharger(() => ecran.outil('CSV').click());
    expect(csv.nom).toBe(`module1-${aujourdhuiFr().replaceAll('/', '-')}.csv`);
    await ecran.message().getByText(`3 ligne(s) CSV exportée(s). Fichier « ${csv.nom} » téléchargé.`).waitFor();
    const octets = readFileSync(csv.chemin);
    expect([...octets.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lignes = octets.subarray(3).toString('utf8').split('\r\n');
    expect(lignes).toHaveLength(4);
    expect(lignes.every((l) => !/[\r\n]/.test(l))).toBe(true);
    expect(lignes[0]).toBe(MODULE.champs.map((c) => c.libelle).join(';'));
    expect(lignes[0]).toContain('Code UE;Intitulé matière;Niveau / Semestre');
    expect(lignes.slice(1).map((l) => l.split(';').slice(0, 2))).toEqual(
      expect.arrayContaining([
        ['UE-00000', 'Droit constitutionnel 0'],
        ['UE-00001', 'Macroéconomie 1'],
        ['UE-00002', 'Statistiques descriptives 2'],
      ]),
    );

    const choix = page.getByTestId('choix-csv');
    await choix.setInputFiles(csv.chemin);
    await ecran.message().getByText('3 ligne(s) importée(s) depuis le fichier CSV.').waitFor();
    await expect.poll(() => ecran.compteur().innerText()).toBe('6 éléments');
    await ecran.recherche().fill('Macroéconomie 1');
    await expect.poll(() => ecran.colonne(1)).toEqual(['UE-00001', 'UE-00001']);
    await ecran.recherche().fill('');

    // a spreadsheet's Windows-1252 file: its accents come through
    const cp1252 = Buffer.from(
      'Code UE;Intitulé matière;Professeur & Amphi\r\nUE-CP-1252;Économie générale;Pr. Hérault\r\n',
      'latin1',
    );
    expect(() => new TextDecoder('utf-8', { fatal: true }).decode(cp1252)).toThrow();
    await choix.setInputFiles({ name: 'tableur.csv', mimeType: 'text/csv', buffer: cp1252 });
    await ecran.message().getByText('1 ligne(s) importée(s) depuis le fichier CSV.').waitFor();
    await expect.poll(() => ecran.compteur().innerText()).toBe('7 éléments');
    expect(await ecran.cellule('UE-CP-1252', 'intitule_ue').innerText()).toBe('Économie générale');

    const vide = Buffer.from('\ufeffCode UE;Intitulé matière\r\n', 'utf8');
    await choix.setInputFiles({ name: 'vide.csv', mimeType: 'text/csv', buffer: vide });
    await ecran.message().getByText('Le fichier CSV ne contient aucune donnée à importer.').waitFor();
    expect(await ecran.compteur().innerText()).toBe('7 éléments');
  });
});

describe('sur un téléphone', () => {
  it('le tiroir « Outils », la feuille d’actions et « PDF interne » ouvrent l’aperçu ; la sélection visible s’exporte', async () => {
    const { shell, ecran } = await demarrer(5, 360, 740);
    const tiroir = ecran.bouton('Outils ▾');
    expect(await tiroir.getAttribute('aria-expanded')).toBe('false');
    expect(await ecran.outils().count()).toBe(0);
    await tiroir.click();
    await ecran.outils().waitFor();
    expect(await ecran.bouton('Outils ▴').getAttribute('aria-expanded')).toBe('true');
    await ecran.outil('Aperçu').click();
    await page.getByRole('dialog', { name: `Visualiseur PDF A4 : ${ETAT}` }).waitFor();
    expect(await ecran.outils().count()).toBe(0);
    await page.keyboard.press('Escape');
    await ecran.apercu().waitFor({ state: 'detached' });
    expect(await tiroir.getAttribute('aria-expanded')).toBe('false');

    // the action sheet's consultation shows that record
    const dialogueFiche = page.getByRole('dialog', { name: `Visualiseur PDF A4 : ${FICHE}` });
    await page.getByRole('button', { name: 'Actions pour UE-00003' }).click();
    await page.getByRole('button', { name: 'Consulter / PDF A4 interne' }).click();
    await dialogueFiche.getByText('Réf. : UE-00003').waitFor();
    expect(await dialogueFiche.getByRole('cell', { name: 'Algèbre linéaire 3' }).count()).toBe(1);
    await page.keyboard.press('Escape');
    await dialogueFiche.waitFor({ state: 'detached' });

    // so does the sheet's "PDF interne", and Escape leaves the sheet open behind it
    await page.getByRole('button', { name: 'Actions pour UE-00001' }).click();
    await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
    await ecran.bouton('PDF interne').click();
    await dialogueFiche.getByText('Réf. : UE-00001').waitFor();
    await page.keyboard.press('Escape');
    await dialogueFiche.waitFor({ state: 'detached' });
    await page.getByRole('heading', { name: `Fiche ${FICHE} — UE-00001` }).waitFor();
    await shell.retour();

    // three ticked, one of them then hidden by the search: the statement holds the two shown
    for (const code of ['UE-00000', 'UE-00001', 'UE-00004']) await ecran.caseDe(code).check();
    await ecran.recherche().fill('Droit');
    await expect.poll(() => ecran.compteur().innerText()).toBe('2 éléments');
    const selection = await telecharger(() => ecran.bouton('Exporter PDF sélection').click());
    expect(selection.nom).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    await ecran.message().getByText(`Fichier « ${selection.nom} » téléchargé. (Paysage (A4 horizontal))`).waitFor();
    const pdf = lirePdf(selection.chemin);
    expect([pdf.taille, pdf.pages]).toEqual([A4_PAYSAGE, 1]);
    const texte = pdf.texte();
    expect(texte).toContain("UNITÉS D'ENSEIGNEMENT ET COURS — SÉLECTION");
    expect(texte.match(/UE-0000\d/g)?.sort()).toEqual(['UE-00000', 'UE-00004']);
    expect(texte).toMatch(/TOTAL \(2\)\s+17 000 FCFA\s+.*6 000 FCFA/);
  });
});

describe('un lecteur', () => {
  it('n’importe pas de CSV mais exporte le CSV et le PDF de l’état', async () => {
    const { shell, ecran } = await demarrer(2, 800);
    await ajouterCollaborateur(page, 'lecteur1', 'lecteur', '111111');
    await shell.boutonVerrou().click();
    const verrou = new EcranVerrouModele(page);
    await verrou.champCompte.selectOption('lecteur1');
    await verrou.deverrouiller(undefined, '111111');
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await ecran.ouvrir(UE);
    await expect.poll(() => ecran.compteur().innerText()).toBe('2 éléments · Lecture seule');
    await ecran.outil('CSV').waitFor();
    expect(await ecran.outil('Importer CSV').count()).toBe(0);
    expect(await page.getByTestId('choix-csv').count()).toBe(0);

    const csv = await telecharger(() => ecran.outil('CSV').click());
    await ecran.message().getByText(`2 ligne(s) CSV exportée(s). Fichier « ${csv.nom} » téléchargé.`).waitFor();
    await ecran.outil('Aperçu').click();
    const etat = await enregistrerDepuisApercu(ecran);
    expect(lirePdf(etat.chemin).texte()).toMatch(/TOTAL \(2\)\s+17 000 FCFA/);
  });
});
