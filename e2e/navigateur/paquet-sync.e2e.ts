// A synchronisation package carried between two devices, each a Chromium profile of its
// own with its own owner created through the first-start wizard. A's examples reach B by
// a package; the same record is then edited on both sides, so A's next package raises a
// conflict on B, shown in the conflict window; B keeps its version, and B's package then
// replaces A's copy with the resolved record instead of conflicting again.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { NOM_BASE } from '../../frontend/core/base';
import { catalogueModules } from '../../frontend/core/catalogue';
import { textesEquipe } from '../../frontend/equipe/textes';
import { textesFormulaire, textesListe } from '../../frontend/modules/textes';
import { textesTableauDeBord } from '../../frontend/shell/textes';
import { textesConflits as C, textesPaquet as P } from '../../frontend/synchro/textes';
import { premierDemarrage, textesMenus, type ShellModele } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { verifierAccessibilite } from '../outils/accessibilite';
import { lireStoresDansPage } from '../outils/base-page';
import { argumentsChromium, cheminChromium } from '../outils/chromium';
import { servirDist, type ServeurStatique } from '../outils/serveur-statique';

const UE = "Unités d'enseignement et cours";
const TABLE_UE = 'unites_enseignement';
const CODE = 'UE-L2-302';
const NOMBRE_EXEMPLES = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);

interface Appareil {
  contexte: BrowserContext;
  page: Page;
  shell: ShellModele;
  dossier: string;
}

let serveur: ServeurStatique;
const appareils: Appareil[] = [];

beforeAll(async () => {
  serveur = await servirDist();
});
afterAll(async () => {
  for (const { contexte, dossier } of appareils) {
    await contexte.close();
    await rm(dossier, { recursive: true, force: true });
  }
  await serveur?.fermer();
});

/** A device: a browser profile of its own, its owner created, its dashboard shown. */
async function appareil(): Promise<Appareil> {
  const dossier = await mkdtemp(join(tmpdir(), 'velkor-profil-'));
  const contexte = await chromium.launchPersistentContext(dossier, {
    executablePath: cheminChromium,
    headless: true,
    args: argumentsChromium,
    viewport: { width: 1280, height: 800 },
    locale: 'fr-FR',
    acceptDownloads: true,
  });
  const page = contexte.pages()[0] ?? (await contexte.newPage());
  await page.goto(`${serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  const cree = { contexte, page, shell, dossier };
  appareils.push(cree);
  return cree;
}

async function ouvrirEquipe({ page, shell }: Appareil) {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.equipe, exact: true }).click();
  await expect.poll(() => shell.titreEcran().textContent()).toBe(textesEquipe.titre);
}

const message = (page: Page) => page.locator('.velkor-ecran-equipe .velkor-carte-message span');

/** Exports the package from the team screen; the saved file's path. */
async function exporter(de: Appareil): Promise<string> {
  await ouvrirEquipe(de);
  const [telechargement] = await Promise.all([
    de.page.waitForEvent('download'),
    de.page.getByRole('button', { name: P.exporter, exact: true }).click(),
  ]);
  expect(telechargement.suggestedFilename()).toMatch(/^sync-sdx-\d+\.json$/);
  await expect
    .poll(() => message(de.page).textContent())
    .toMatch(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. /);
  const chemin = join(de.dossier, telechargement.suggestedFilename());
  await telechargement.saveAs(chemin);
  return chemin;
}

/** Imports the file on the team screen; the message shown. */
async function importer(vers: Appareil, chemin: string): Promise<string> {
  await ouvrirEquipe(vers);
  const [choix] = await Promise.all([
    vers.page.waitForEvent('filechooser'),
    vers.page.getByRole('button', { name: P.importer, exact: true }).click(),
  ]);
  await choix.setFiles(chemin);
  await expect.poll(() => message(vers.page).textContent()).toMatch(/^Synchronisation : /);
  return (await message(vers.page).textContent()) ?? '';
}

async function modifierProfesseur({ page }: Appareil, valeur: string) {
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(UE);
  await page
    .getByRole('row', { name: new RegExp(CODE) })
    .getByRole('button', { name: textesListe.modifier })
    .click();
  await ecran.champ('Professeur & Amphi').fill(valeur);
  await page.locator('form').getByRole('button', { name: textesFormulaire.mettreAJour }).click();
  await ecran.message().getByText(textesFormulaire.modifie).waitFor();
}

async function ficheUe(page: Page): Promise<Record<string, unknown>> {
  const contenu = await page.evaluate(lireStoresDansPage, { base: NOM_BASE, noms: [TABLE_UE] });
  return (contenu[TABLE_UE] as Record<string, unknown>[]).find((f) => f.code_ue === CODE)!;
}

describe('the synchronisation package between two devices', () => {
  it('carries the records, raises a conflict for a record edited on both, and the resolved record wins on the other side', async () => {
    const a = await appareil();
    const b = await appareil();

    await a.page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
    await a.page.getByText(textesTableauDeBord.exemplesCharges(NOMBRE_EXEMPLES)).waitFor();
    expect(await importer(b, await exporter(a))).toBe(P.importe(NOMBRE_EXEMPLES, 0, 0, 0));
    // the example comes in as an ordinary record: the flag is each device's own
    expect(await ficheUe(b.page)).toEqual({ ...(await ficheUe(a.page)), est_exemple: false });

    await modifierProfesseur(a, 'Dr. Amani — Amphi A');
    await modifierProfesseur(b, 'Dr. Bilong — Amphi B');
    expect(await importer(b, await exporter(a))).toBe(P.importe(0, 0, 0, 1));

    const fenetre = b.page.getByRole('dialog', { name: C.libelle });
    await fenetre.waitFor();
    expect(await fenetre.getByRole('heading').textContent()).toBe(C.titre(1));
    expect(await fenetre.getByText(C.badgePaquet).count()).toBe(1);
    await verifierAccessibilite(b.page, 'fenêtre des conflits');
    const ligne = fenetre.locator('tr.velkor-ligne-differente');
    expect(await ligne.locator('th, td').allTextContents()).toEqual([
      'Professeur & Amphi',
      'Dr. Bilong — Amphi B',
      'Dr. Amani — Amphi A',
    ]);
    await fenetre.getByRole('button', { name: C.garderLocale }).click();
    await fenetre.waitFor({ state: 'detached' });
    const resolue = await ficheUe(b.page);
    expect(resolue).toMatchObject({ enseignant_amphi: 'Dr. Bilong — Amphi B', version_enregistrement: 3 });
    await expect.poll(() => message(b.page).textContent()).toBe(C.resolu(String(resolue.id), 'local'));

    expect(await importer(a, await exporter(b))).toBe(P.importe(0, 1, 0, 0));
    expect(await a.page.getByRole('dialog', { name: C.libelle }).count()).toBe(0);
    expect(await ficheUe(a.page)).toEqual(resolue);
  });
});
