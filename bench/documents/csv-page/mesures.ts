// The CSV import measured inside the browser against its baselines in the same page and
// run: the same records and their chained journal entries put in one transaction (what
// the storage itself takes), and, as before, the same records written by as many calls of
// the record store's write. They alternate round by round (which goes first rotates
// too), each on emptied stores.

import * as core from '../../../frontend/core';
import { texteCsv } from '../../../frontend/documents/csv-ecriture';
import { importerCsv, type EcrireFiche, type EcrireLot } from '../../../frontend/documents/csv-import';
import { fichesCsv } from '../../../frontend/documents/csv-lecture';
import { sourceLocale } from '../../../frontend/modules/source';
import { lireDernierMaillon, preparerEntree } from '../../../frontend/core/journal';
import type { EntreeJournal } from '../../../frontend/core/journal-chaine';
import { ensemble } from '../../../frontend/core/requetes';
import { dansTransaction } from '../../../frontend/core/transaction';
import { envelopper } from '../../outils/page-mesures';

const ue = core.catalogueModules[0]!;
const STORES = [ue.table, core.STORE_JOURNAL, core.STORE_META];

async function vider(): Promise<void> {
  await dansTransaction(STORES, async (tx) => {
    for (const store of STORES) await tx.objectStore(store).clear();
  });
}

async function compter(): Promise<number> {
  return (await core.ouvrirBase()).count(ue.table);
}

// A file as the student would bring it back: an export of distinct, realistic teaching
// units, some of whose notes need quoting (";", double quotes, line breaks).
function fichierExporte(nombre: number): File {
  const fiches = Array.from({ length: nombre }, (_, i) => {
    const exemple = ue.exemples[i % ue.exemples.length]!;
    return core.appliquerCalcules(ue, {
      ...exemple,
      code_ue: `UE-${i}`,
      intitule_ue: `${String(exemple.intitule_ue)} ${i}`,
      montant_verse: (i * 37) % 9000,
      observations: i % 4 === 0 ? `Groupe ${i} ; "TD" jeudi\r\nsalle ${i % 30}` : String(exemple.observations),
    });
  });
  return new File([texteCsv(ue, fiches)], 'module1-01-12-2026.csv', { type: 'text/csv' });
}

// The time `travail` takes, and the longest main-thread task meanwhile (Long Tasks API:
// only tasks over 50 ms are reported; 0 when there was none).
async function chronometrer(travail: () => Promise<unknown>): Promise<{ duree: number; plusLongue: number }> {
  const durees: number[] = [];
  const observateur = new PerformanceObserver((liste) => {
    for (const entree of liste.getEntries()) durees.push(entree.duration);
  });
  observateur.observe({ type: 'longtask' });
  const debut = performance.now();
  await travail();
  const duree = performance.now() - debut;
  // entries are delivered after the task that ended: let them arrive
  await new Promise((fin) => setTimeout(fin, 100));
  for (const entree of observateur.takeRecords()) durees.push(entree.duration);
  observateur.disconnect();
  return { duree, plusLongue: Math.max(0, ...durees) };
}

export async function importCsv(nombre: number, tours: number) {
  const fichier = fichierExporte(nombre);
  const lues = fichesCsv(ue, await fichier.text().then((t) => t.replace(/^\ufeff/, '')));
  if (!lues.ok || lues.fiches.length !== nombre) throw new Error('fichier de mesure illisible');
  const fiches = lues.fiches;
  // the module screen's write function on the main device
  const source = sourceLocale('admin', false);
  const ecrire: EcrireFiche = (table, valeurs, versionBase) => source.ecrire(table, valeurs, versionBase);

  const ecrireLot: EcrireLot = (table, lignes, progression) => source.ecrireLot!(table, lignes, progression);
  const importer = async () => {
    const r = await importerCsv(ue, fichier, ecrire, { ecrireLot });
    if (!r.ok || r.ecrites !== nombre) throw new Error(r.message);
  };
  // The import's own work (reading, splitting, parsing, building the records, pausing)
  // with a write that stores nothing: what the import adds to the writes.
  const importerSansEcrire = async () => {
    const r = await importerCsv(ue, fichier, async () => ({ ok: true }), {
      ecrireLot: async (_table, lignes) => ({ ok: true, ecrites: lignes.length }),
    });
    if (!r.ok || r.ecrites !== nombre) throw new Error(r.message);
  };
  const ecrireToutes = async () => {
    for (const valeurs of fiches) await core.enregistrerFiche(ue.table, valeurs, 'admin');
  };
  // The storage's own pace: the same records, with what a save gives them, and their
  // "CREATION" entries chained, all put by one transaction's requests issued at once.
  const mettreEnUneTransaction = () =>
    dansTransaction(STORES, async (tx) => {
      const instant = core.maintenantIso();
      let precedente: Partial<EntreeJournal> | undefined = await lireDernierMaillon(tx);
      const requetes: (() => Promise<unknown>)[] = [];
      for (const valeurs of fiches) {
        const fiche = envelopper(valeurs, instant);
        const entree = preparerEntree(precedente, {
          utilisateur: 'admin',
          action: 'CREATION',
          cible: `${ue.table}:${fiche.id}`,
          details: 'version=1',
        });
        precedente = entree;
        requetes.push(
          () => tx.objectStore(ue.table).put(fiche),
          () => tx.objectStore(core.STORE_JOURNAL).add(entree),
        );
      }
      await ensemble(requetes);
    });

  // Untimed warm-up, so that compiling the code paths is not charged to the first round.
  const echauffement = new File([texteCsv(ue, fiches.slice(0, 200))], 'e.csv');
  await importerCsv(ue, echauffement, ecrire, { ecrireLot });
  for (const valeurs of fiches.slice(0, 200)) await core.enregistrerFiche(ue.table, valeurs, 'admin');
  await mettreEnUneTransaction();

  const importation: number[] = [];
  const transaction: number[] = [];
  const plusLonguesTransaction: number[] = [];
  const reference: number[] = [];
  const plusLongues: number[] = [];
  const plusLonguesReference: number[] = [];
  const travailPropre: number[] = [];
  const plusLonguesPropre: number[] = [];
  for (let t = 0; t < tours; t++) {
    const mesurerImport = async () => {
      await vider();
      const { duree, plusLongue } = await chronometrer(importer);
      importation.push(duree);
      plusLongues.push(plusLongue);
      if ((await compter()) !== nombre) throw new Error('import incomplet');
    };
    const mesurerReference = async () => {
      await vider();
      const { duree, plusLongue } = await chronometrer(ecrireToutes);
      reference.push(duree);
      plusLonguesReference.push(plusLongue);
      if ((await compter()) !== nombre) throw new Error('écriture incomplète');
    };
    const propre = await chronometrer(importerSansEcrire);
    travailPropre.push(propre.duree);
    plusLonguesPropre.push(propre.plusLongue);
    const mesurerTransaction = async () => {
      await vider();
      const { duree, plusLongue } = await chronometrer(mettreEnUneTransaction);
      transaction.push(duree);
      plusLonguesTransaction.push(plusLongue);
      if ((await compter()) !== nombre) throw new Error('transaction incomplète');
    };
    const ordre = [mesurerImport, mesurerTransaction, mesurerReference];
    for (let i = 0; i < ordre.length; i++) await ordre[(i + t) % ordre.length]!();
  }
  const verification = await core.verifierJournal();
  if (!verification.intact) throw new Error('journal rompu');
  return {
    importation,
    transaction,
    reference,
    plusLongues,
    plusLonguesTransaction,
    plusLonguesReference,
    travailPropre,
    plusLonguesPropre,
    octets: fichier.size,
  };
}

const mesures = { importCsv };
export type MesuresCsv = typeof mesures;

declare global {
  interface Window {
    mesuresCsv: MesuresCsv;
  }
}

window.mesuresCsv = mesures;
document.body.dataset.pret = 'oui';
