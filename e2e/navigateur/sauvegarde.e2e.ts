// The encrypted backup of every module record in Chromium, through the settings screen
// as a new owner uses it: the examples and a record of their own exported as a download,
// then the data changed and the file restored. A wrong passphrase, a file that is no
// backup and a file whose ciphertext was altered change nothing in the database; the
// right passphrase puts back every record exactly as it was stored, and the audit
// journal's chain still holds, the restore written into it.
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { NOM_BASE } from '../../frontend/core/base';
import { lireStoresDansPage, type ContenuBase } from '../outils/base-page';
import { catalogueModules, tablesModules } from '../../frontend/core/catalogue';
import type { EntreeJournal } from '../../frontend/core/journal-chaine';
import { textesFormulaire, textesListe, textesSuppression } from '../../frontend/modules/textes';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesAffichage } from '../../frontend/parametres/textes';
import { textesJournal, textesTableauDeBord } from '../../frontend/shell/textes';
import { premierDemarrage, textesMenus, type ShellModele } from '../modeles/application';
import { DELAI_CHIFFREMENT, EcranParametresModele } from '../modeles/parametres';
import { EcranModuleModele } from '../modeles/modules';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();

const UE = "Unités d'enseignement et cours";
const PLANNING = 'Emploi du temps, TD et devoirs';
const PHRASE = 'Phrase de la promotion 2026';
const NOMBRE_EXEMPLES = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

type Contenu = ContenuBase;

/** Every record of the named stores (all of them without names), read straight from the page's database, in key order. */
const lireBase = (page: Page, noms?: readonly string[]): Promise<Contenu> =>
  page.evaluate(lireStoresDansPage, { base: NOM_BASE, noms: noms ? [...noms] : undefined });

const lireModules = () => lireBase(page, tablesModules);

const fichePar = (contenu: Contenu, table: string, id: string) =>
  (contenu[table] as { id: string }[]).find((f) => f.id === id) as Record<string, unknown> | undefined;

async function demarrer(): Promise<{ shell: ShellModele; module: EcranModuleModele; parametres: EcranParametresModele }> {
  contexte = await nouveauContexte(banc.navigateur, 1280, 800);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  await page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
  await page.getByText(textesTableauDeBord.exemplesCharges(NOMBRE_EXEMPLES)).waitFor();
  return { shell, module: new EcranModuleModele(page), parametres: new EcranParametresModele(page) };
}

async function supprimerSeance(module: EcranModuleModele, code: string) {
  await module.ouvrir(PLANNING);
  await module.caseDe(code).check();
  await module.bouton(textesListe.supprimerSelection(1)).click();
  await module.confirmerSuppression();
  await module.message().getByText(textesSuppression.supprimes(1)).waitFor();
}

describe('la sauvegarde chiffrée de toutes les fiches', () => {
  it('restaurée après des changements : une mauvaise phrase ne touche à rien, la bonne remet chaque fiche telle qu’elle était, et la chaîne du journal tient', async () => {
    const { shell, module, parametres } = await demarrer();
    await module.ajouterUe('Fiscalité des entreprises');

    await parametres.ouvrir(shell);
    // a passphrase too short is refused before anything is derived: no file, the dialog stays
    await parametres.bouton(textesAffichage.exporter).click();
    const exporter = parametres.dialogue(D.titreExport);
    await exporter.getByLabel(D.phrase, { exact: true }).fill('abcde');
    await exporter.getByRole('button', { name: D.chiffrer }).click();
    expect(await exporter.getByRole('alert').textContent()).toBe(D.phraseCourte);
    expect(await exporter.getByLabel(D.phrase, { exact: true }).evaluate((c) => c === document.activeElement)).toBe(true);
    await exporter.getByRole('button', { name: D.annuler }).click();
    await exporter.waitFor({ state: 'detached' });

    const telechargement = await parametres.exporter(PHRASE);
    expect(telechargement.suggestedFilename()).toMatch(/^sdx-sauvegarde-\d+\.velkor\.json$/);
    const fichier = await telechargement.path();
    const sauvegarde = await lireModules();
    expect(Object.keys(sauvegarde).sort()).toEqual([...tablesModules].sort());
    const fiches = Object.values(sauvegarde).reduce((n, liste) => n + liste.length, 0);
    expect(fiches).toBe(NOMBRE_EXEMPLES + 1);
    const creee = (sauvegarde.unites_enseignement as Record<string, unknown>[]).find(
      (f) => f.intitule_ue === 'Fiscalité des entreprises',
    );
    expect(creee).toMatchObject({ version_enregistrement: 1, est_exemple: false, est_formation: false });

    // the data moves on: an example edited, another deleted, a record added
    await module.ouvrir(UE);
    await page
      .getByRole('row', { name: /UE-L2-302/ })
      .getByRole('button', { name: textesListe.modifier })
      .click();
    await module.champ('Professeur & Amphi').fill('Dr. Dorsan — Amphi C');
    await page.locator('form').getByRole('button', { name: textesFormulaire.mettreAJour }).click();
    await module.message().getByText(textesFormulaire.modifie).waitFor();
    await supprimerSeance(module, 'TD-SDX-101');
    await module.ajouterUe('Comptabilité analytique');
    const change = await lireModules();
    expect(fichePar(change, 'unites_enseignement', 'ex-module1-2')).toMatchObject({
      enseignant_amphi: 'Dr. Dorsan — Amphi C',
      version_enregistrement: 2,
      est_exemple: false,
    });
    expect(fichePar(change, 'planning_devoirs', 'ex-module2-1')).toBeUndefined();
    expect(change.unites_enseignement).toHaveLength(sauvegarde.unites_enseignement!.length + 1);

    // a wrong passphrase: refused, the dialog stays open, nothing in the database moved
    await parametres.ouvrir(shell);
    const avant = await lireBase(page);
    await parametres.choisirFichier(fichier);
    await parametres.dechiffrer('pas la bonne phrase');
    await parametres.attendreRefus(D.illisible);
    expect(await lireBase(page)).toEqual(avant);

    // the right one, in the same dialog
    const restaurer = await parametres.dechiffrer(PHRASE);
    await expect
      .poll(() => parametres.message().textContent(), { timeout: DELAI_CHIFFREMENT })
      .toBe(D.restauree(tablesModules.length, fiches));
    await restaurer.waitFor({ state: 'detached' });
    const restauree = await lireModules();
    expect(restauree).toEqual(sauvegarde);
    // ... which means, record by record: the edit's version and instant undone, the deleted
    // example back as an example, the later record gone
    expect(fichePar(restauree, 'unites_enseignement', 'ex-module1-2')).toMatchObject({
      version_enregistrement: 1,
      est_exemple: true,
      modifie_le: fichePar(sauvegarde, 'unites_enseignement', 'ex-module1-2')!.modifie_le,
    });
    expect(fichePar(restauree, 'planning_devoirs', 'ex-module2-1')).toMatchObject({ est_exemple: true });
    // what a restore leaves alone: accounts and deletion markers
    const apres = await lireBase(page);
    expect(apres.comptes).toEqual(avant.comptes);
    expect(apres.meta).toEqual(avant.meta);

    // the list shows the backup's records
    await module.ouvrir(UE);
    await expect.poll(() => module.compteur().innerText()).toBe(`${sauvegarde.unites_enseignement!.length} éléments`);
    await page.getByRole('row', { name: /Fiscalité des entreprises/ }).waitFor();
    expect(await page.getByRole('row', { name: /Comptabilité analytique/ }).count()).toBe(0);

    // the journal: one more entry, chained, that the audit screen checks and shows
    const journal = apres.journal as EntreeJournal[];
    expect(journal).toHaveLength(avant.journal!.length + 1);
    const derniere = journal.reduce((a, b) => (a.horodatage > b.horodatage ? a : b));
    expect(derniere).toMatchObject({
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: `tables=${tablesModules.length};lignes=${fiches}`,
    });
    await page.getByRole('button', { name: textesMenus.auditCourt, exact: true }).click();
    await page.getByRole('button', { name: textesJournal.verifier }).click();
    await page.getByRole('status').getByText(textesJournal.intact(journal.length), { exact: true }).waitFor();
    expect(await page.getByRole('cell', { name: 'RESTAURATION_SAUVEGARDE', exact: true }).count()).toBe(1);
  });

  it('un fichier qui n’est pas du JSON, ou dont un nombre chiffré a changé, est refusé sans rien modifier ; la phrase trop courte aussi', async () => {
    const { shell, module, parametres } = await demarrer();
    await parametres.ouvrir(shell);
    const fichier = await parametres.exporter(PHRASE).then((t) => t.path());
    const sauvegarde = await lireModules();
    // after the export, an example goes: a restore that went through would bring it back
    await supprimerSeance(module, 'TD-SDX-102');
    await parametres.ouvrir(shell);
    const avant = await lireBase(page);
    expect(fichePar(avant, 'planning_devoirs', 'ex-module2-2')).toBeUndefined();

    const texte = await readFile(fichier, 'utf8');
    const enveloppe = JSON.parse(texte) as { donnees: number[] };
    // the file is written with two-space indentation, which the altered copy keeps
    expect(JSON.stringify(enveloppe, null, 2)).toBe(texte);
    const rang = Math.floor(enveloppe.donnees.length / 2);
    enveloppe.donnees[rang] = (enveloppe.donnees[rang]! + 1) % 256;
    const altere = join(fichier, '..', 'altere.velkor.json');
    await writeFile(altere, JSON.stringify(enveloppe, null, 2));

    const refus: [string, string | { name: string; mimeType: string; buffer: Buffer }][] = [
      ['texte', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('Notes du semestre : rien à restaurer.\n') }],
      ['altéré', altere],
    ];
    for (const [quoi, source] of refus) {
      const dialogue = await parametres.choisirFichier(source);
      await parametres.dechiffrer(PHRASE);
      await parametres.attendreRefus(D.illisible);
      expect(await lireBase(page), quoi).toEqual(avant);
      await dialogue.getByRole('button', { name: D.annuler }).click();
      await dialogue.waitFor({ state: 'detached' });
    }

    // a short passphrase on restore is refused before the file is even read
    const dialogue = await parametres.choisirFichier(fichier);
    await parametres.dechiffrer('abcde');
    expect(await dialogue.getByRole('alert').textContent()).toBe(D.phraseCourte);
    expect(await dialogue.getByRole('status').textContent()).toBe('');
    expect(await lireBase(page)).toEqual(avant);

    // the genuine file, with the same passphrase, does restore: only the changes made the refusals
    await parametres.dechiffrer(PHRASE);
    await expect
      .poll(() => parametres.message().textContent(), { timeout: DELAI_CHIFFREMENT })
      .toBe(D.restauree(tablesModules.length, NOMBRE_EXEMPLES));
    expect(await lireModules()).toEqual(sauvegarde);
  });
});
