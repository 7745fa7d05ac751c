// Training as a new student meets it in Chromium: practice in training mode (the record
// counts on the module's card, never on the dashboard), the five-question evaluation to a
// certificate read back with poppler, all five modules to the diploma, and the help page
// of a module naming its mandatory fields.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { libellesObligatoires } from '../../frontend/aide/EcranAide';
import { catalogueModules, moduleParId } from '../../frontend/core/catalogue';
import { questionsEvaluation } from '../../frontend/core/formation';
import { textesFormationEcran as T } from '../../frontend/formation/textes';
import { premierDemarrage, type ShellModele } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
const DELAI_PDF = 60_000;
const UE = moduleParId('module1')!;

let dossier: string;
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'velkor-formation-'));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function demarrer(): Promise<ShellModele> {
  contexte = await nouveauContexte(banc.navigateur, 1280, 900);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  return premierDemarrage(page);
}

async function ouvrirDepuisMenu(libelle: string, titre: RegExp) {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: libelle, exact: true }).click();
  await page.getByRole('heading', { level: 1, name: titre }).waitFor();
}

const carte = (nom: string) =>
  page.locator('article.velkor-carte-formation').filter({ has: page.getByRole('heading', { name: nom, exact: true }) });

/** Passes a module's evaluation with every answer right. */
async function reussir(module: (typeof catalogueModules)[number]) {
  await carte(module.nom).getByRole('button', { name: T.evaluer }).click();
  for (const [i, question] of questionsEvaluation(module).entries()) {
    const groupe = page.getByRole('group', { name: T.question(i + 1, 5, question.enonce) });
    await groupe.getByRole('radio', { name: question.options[question.bonneIndex], exact: true }).check();
  }
  await page.getByRole('button', { name: T.corriger }).click();
  await page
    .getByText(`Évaluation réussie pour « ${module.nom} » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !`)
    .waitFor();
}

/** Downloads the open title window's PDF and reads its text with poppler. */
async function telechargerTitre(): Promise<{ nom: string; texte: string }> {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download', { timeout: DELAI_PDF }),
    page.getByRole('button', { name: 'Télécharger en PDF officiel' }).click(),
  ]);
  const nom = telechargement.suggestedFilename();
  const chemin = join(dossier, nom);
  await telechargement.saveAs(chemin);
  return { nom, texte: execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ') };
}

describe('la formation', () => {
  it("entraînement isolé, évaluation jusqu'au certificat, puis les cinq modules jusqu'au diplôme", async () => {
    await demarrer();
    await ouvrirDepuisMenu('Formation', /^Formation officielle — /);

    // practice: a record written in training mode is counted on the card only
    await carte(UE.nom).getByRole('button', { name: T.entrainer }).click();
    await page.getByText('Mode formation — Données fictives isolées').waitFor();
    const ecran = new EcranModuleModele(page);
    await page.getByRole('heading', { level: 1, name: UE.nom }).waitFor();
    await ecran.nouveau();
    await ecran.champ('Intitulé matière').fill('Exercice guidé');
    await ecran.champ('Professeur & Amphi').fill('Pr. Essai');
    await ecran.champ('Crédits UE').fill('3');
    await ecran.champ('Coût polycopiés').fill('5000');
    await ecran.champ('Déjà acheté').fill('0');
    await ecran.enregistrer();
    await page.getByText('1 élément').first().waitFor();
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await ouvrirDepuisMenu('Accueil', /^Tableau de bord — /);
    await expect.poll(() => page.getByText('Total enregistrements').locator('..').locator('strong').textContent()).toBe('0');
    await ouvrirDepuisMenu('Formation', /^Formation officielle — /);
    await carte(UE.nom)
      .getByText(T.carte(UE.objetCentral, 1, undefined))
      .waitFor();

    // a failed attempt, then a pass: the certificate
    await carte(UE.nom).getByRole('button', { name: T.evaluer }).click();
    for (const [i, question] of questionsEvaluation(UE).entries()) {
      const faux = i < 3 ? question.bonneIndex : (question.bonneIndex + 1) % 3;
      await page
        .getByRole('group', { name: T.question(i + 1, 5, question.enonce) })
        .getByRole('radio')
        .nth(faux)
        .check();
    }
    await page.getByRole('button', { name: T.corriger }).click();
    await page.getByText('Note obtenue : 12/20 (3/5).', { exact: false }).waitFor();
    await reussir(UE);
    await carte(UE.nom).getByRole('button', { name: T.certificat }).click();
    const certificat = await telechargerTitre();
    expect(certificat.nom).toMatch(/^Certificat-VELKOR-CERT-SDX-MODULE1-\d{4}\.pdf$/);
    expect(certificat.texte).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(certificat.texte).toContain(`${UE.nom} — Note 20/20`);
    expect(certificat.texte).toContain(certificat.nom.slice('Certificat-VELKOR-'.length, -'.pdf'.length));
    await page.getByRole('dialog').getByRole('button', { name: 'Fermer' }).click();

    // the other four: the diploma
    for (const module of catalogueModules.slice(1)) await reussir(module);
    await page.getByRole('heading', { name: T.diplomeAcquis }).waitFor();
    await page.getByRole('button', { name: T.ouvrirDiplome }).click();
    const diplome = await telechargerTitre();
    expect(diplome.nom).toMatch(/^Diplome-VELKOR-DIPL-SDX-\d{4}\.pdf$/);
    expect(diplome.texte).toContain('DIPLÔME OFFICIEL VELKOR DE FIN DE FORMATION');
    expect(diplome.texte).toContain('Intégralité des 5 modules métier');
  });

  it("l'aide d'un module cite ses champs obligatoires et ouvre le module", async () => {
    await demarrer();
    await ouvrirDepuisMenu('Aide', /^Aide interactive hors ligne — /);
    const module = moduleParId('module3')!;
    await page
      .getByRole('group', { name: 'Pages du guide' })
      .getByRole('button', { name: module.nomCourt || module.nom })
      .click();
    await page.getByText(`Renseignez les champs obligatoires : ${libellesObligatoires(module).join(', ')}.`).waitFor();
    await page.getByRole('button', { name: `Ouvrir ${module.nom}` }).click();
    await page.getByRole('heading', { level: 1, name: module.nom }).waitFor();
  });
});
