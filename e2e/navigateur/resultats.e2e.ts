// The results screen as a new student meets it in Chromium: the student's fields set in
// the settings, the examples loaded, marks added for three units through the exams
// module, the results read (averages, credits, the mark needed), a fictive mark that
// turns the semester validated, the statement read back, and after leaving and coming
// back the fictive mark gone and nothing saved.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesFormulaire } from '../../frontend/modules/textes';
import { textesEtudiant as E } from '../../frontend/parametres/textes';
import { textesResultats as T } from '../../frontend/resultats/textes';
import { premierDemarrage } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { EcranParametresModele } from '../modeles/parametres';
import { EcranResultatsModele } from '../modeles/resultats';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
const EXAMENS = moduleParId('module3')!.nom;
const S3 = 'Licence 2 — S3';

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());
let dossier: string;
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'velkor-resultats-'));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

/** Downloads the results statement and reads its text with poppler. */
async function telechargerReleve(): Promise<{ nom: string; texte: string }> {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download', { timeout: 60_000 }),
    page.getByRole('button', { name: T.releve }).click(),
  ]);
  const nom = telechargement.suggestedFilename();
  const chemin = join(dossier, nom);
  await telechargement.saveAs(chemin);
  return { nom, texte: execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ') };
}

async function ajouterNote(ecran: EcranModuleModele, codeUe: string, session: string, note: string, coefficient: string) {
  await ecran.nouveau();
  await ecran.champ('Code UE').fill(codeUe);
  await ecran.champ('Session').selectOption(session);
  await ecran.champ('Amphi / Table').fill('Amphi B');
  await ecran.champ('Note sur 20').fill(note);
  await ecran.champ('Coefficient').fill(coefficient);
  await ecran.champ('Crédits acquis').fill('0');
  await ecran.enregistrer();
  await ecran.message().getByText(textesFormulaire.cree).waitFor();
}

describe('les résultats LMD', () => {
  it('moyennes, crédits et note requise, puis une note fictive qui valide le semestre et disparaît en quittant', async () => {
    contexte = await nouveauContexte(banc.navigateur, 1280, 900);
    page = await contexte.newPage();
    await page.goto(`${banc.serveur.adresse}/`);
    const shell = await premierDemarrage(page);
    const parametres = new EcranParametresModele(page);
    await parametres.ouvrir(shell);
    await parametres.renseignerEtudiant({
      [E.nom]: 'Awa Diallo',
      [E.matricule]: '21L2/0457',
      [E.etablissement]: 'Université de Brazzaville',
      [E.filiere]: 'Sciences économiques',
      [E.annee]: '2026-2027',
    });
    await page.locator('.velkor-menu-lateral').getByRole('button', { name: 'Accueil', exact: true }).click();
    await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
    await page.getByRole('status').waitFor();

    // The examples hold a CC of 14.5 in UE-L2-303, an exam still to sit in UE-L2-301 and
    // a resit of 8.5 (coefficient 3) in UE-L2-302.
    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(EXAMENS);
    await ajouterNote(ecran, 'UE-L2-301', 'Session normale', '11', '3');
    await ajouterNote(ecran, 'UE-L2-302', 'Contrôle continu (CC)', '4', '1');
    await ajouterNote(ecran, 'UE-L2-303', 'Session normale', '9', '2');
    await ecran.compteur().getByText(/^6 /).waitFor();

    const resultats = new EcranResultatsModele(page);
    await resultats.ouvrir();
    const semestre = resultats.semestre(S3);
    // (11 × 6 + 7.375 × 5 + 11.75 × 4) / 15 = 9.99: not validated, 301 and 303 acquired
    await semestre.getByText(T.etatsPeriode['non-validee'], { exact: true }).waitFor();
    await semestre.getByText(T.moyenne('9,99')).waitFor();
    await semestre.getByText(T.credits('10', '30')).waitFor();
    expect(await resultats.ligne('UE-L2-301')).toEqual([
      'UE-L2-301',
      expect.any(String),
      '6',
      '11',
      'Validée',
      'Acquis',
      'Acquis',
    ]);
    expect(await resultats.ligne('UE-L2-303')).toEqual([
      'UE-L2-303',
      expect.any(String),
      '4',
      '11,75',
      'Validée',
      'Acquis',
      'Acquis',
    ]);
    // 302: CC 4 and the resit 8.5 (×3) give 7.38; a resit sat again needs 12 for the unit,
    // 8.54 for the semester by compensation
    expect(await resultats.ligne('UE-L2-302')).toEqual([
      'UE-L2-302',
      expect.any(String),
      '5',
      '7,38',
      'Non validée',
      '12',
      '8,54',
    ]);

    await resultats.noteFictive('UE-L2-302').fill('9');
    await semestre.getByText(T.etatsPeriode.compensee, { exact: true }).waitFor();
    // every unit's credits, 15 of the standard 30 (the examples hold three units)
    await semestre.getByText(T.credits('15', '30')).waitFor();
    expect((await resultats.ligne('UE-L2-302')).slice(3, 5)).toEqual(['7,75', 'Compensée']);

    // the statement, built in the PDF worker, holds the stored marks only, under the
    // student's fields, without the currency line of the header
    const releve = await telechargerReleve();
    expect(releve.nom).toMatch(/^releve-notes-21L2-0457-\d{4}-\d{2}-\d{2}\.pdf$/);
    expect(releve.texte).toContain('RELEVÉ DE RÉSULTATS');
    for (const ligne of [
      'Nom et prénoms : Awa Diallo',
      'Numéro étudiant (matricule) : 21L2/0457',
      'Établissement : Université de Brazzaville',
      'Filière : Sciences économiques',
      'Année universitaire : 2026-2027',
    ]) {
      expect(releve.texte).toContain(ligne);
    }
    expect(releve.texte).not.toContain('Devise');
    expect(releve.texte).toContain('Licence 2 — S3 Résultat du semestre 10 / 30 9,99 Non validé');
    expect(releve.texte).toContain('UE-L2-302 Macroéconomie et comptabilité nationale 5 7,38 Non validée');
    expect(releve.texte).toContain('UE-L2-301 Droit constitutionnel');
    expect(releve.texte).toContain('TOTAL');
    expect(releve.texte).toContain('10 / 180');
    expect(releve.texte).not.toContain('7,75');

    // leave for the exams module and come back: the fictive mark is gone, nothing was saved
    await ecran.ouvrir(EXAMENS);
    expect(await ecran.compteur().innerText()).toMatch(/^6 /);
    await resultats.ouvrir();
    await resultats.semestre(S3).getByText(T.etatsPeriode['non-validee'], { exact: true }).waitFor();
    expect(await resultats.noteFictive('UE-L2-302').inputValue()).toBe('');
    expect((await resultats.ligne('UE-L2-302')).slice(3, 5)).toEqual(['7,38', 'Non validée']);

    // the dashboard's card counts the stored marks only
    await page.locator('.velkor-menu-lateral').getByRole('button', { name: 'Accueil', exact: true }).click();
    await page.getByLabel(T.credits('10', '180'), { exact: true }).waitFor();

    // a mark whose unit code names no unit is listed to check, and its link opens the record
    await ecran.ouvrir(EXAMENS);
    await ajouterNote(ecran, 'UE-L2-399', 'Session normale', '15', '1');
    await resultats.ouvrir();
    const aVerifier = page.getByRole('region', { name: T.aVerifier });
    await aVerifier.getByText(T.motifs['ue-inconnue']).waitFor();
    expect((await resultats.ligne('UE-L2-301')).slice(3, 5)).toEqual(['11', 'Validée']);
    await aVerifier.getByRole('button', { name: /^Ouvrir la fiche EXA-/ }).click();
    await page.getByRole('heading', { level: 1, name: EXAMENS }).waitFor();
    await page.locator('article.velkor-carte-fiche').getByText('UE-L2-399', { exact: true }).waitFor();
  });
});
