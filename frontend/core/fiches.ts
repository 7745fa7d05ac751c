// Module records and the two operations through which screens change them.
//
// A record is one flat object in the store named by its module's `table`: the catalogue
// fields plus the envelope
//   id                      UUID v4 (lower case), or "ex-<module id>-<n>" for examples
//   op_uuid                 the operation that last wrote it; writing again with the
//                           same op_uuid changes nothing (a replayed offline queue)
//   version_enregistrement  1 at creation, +1 on every write through enregistrerFiche
//   cree_le, modifie_le     ISO UTC instants; cree_le never changes once set
//   est_exemple             true only for generated examples: a write can clear it, never
//                           set it (see exempleApresEcriture)
//   est_formation           true for training records (never journalled on write)
// A write or a group deletion is one read-write transaction over the module store, the
// journal and the meta store: the record, the tombstone change and the journal entry are
// kept or lost together.

import { STORE_JOURNAL, STORE_META } from './base';
import { moduleParTable, type ValeursFiche } from './catalogue';
import { uuidV4 } from './aleatoire';
import { maintenantIso } from './horloge';
import {
  TeteJournalDepassee,
  ajouterEntree,
  ajouterJournalApres,
  lireDernierMaillon,
  preparerEntree,
  teteConnue,
  type ContenuJournal,
} from './journal';
import { ensemble } from './requetes';
import { fusionnerListes, retirerTombstone } from './tombstones-liste';
import { ecrireTombstonesDansTransaction, lireTombstonesDansTransaction } from './tombstones';
import { dansTransaction } from './transaction';
import { versionSuivante } from './versions';

export interface Enveloppe {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple: boolean;
  est_formation: boolean;
}

export type Fiche = ValeursFiche & Enveloppe;

export function verifierTable(table: string): void {
  if (!moduleParTable(table)) throw new Error(`Table de module inconnue : ${table}`);
}

const texteRenseigne = (valeur: unknown): string | null =>
  valeur === undefined || valeur === null || String(valeur) === '' ? null : String(valeur);

// A stored version that is missing, not a whole number or out of range counts as no
// version (one kept as text by an older record still counts).
function versionApres(stockee: unknown): number {
  return versionSuivante(typeof stockee === 'string' && stockee.trim() !== '' ? Number(stockee) : stockee);
}

/**
 * The example flag of a record written over `stockee` with a flag of `ecrit`: an example
 * stays one while the writer keeps the flag, and nothing written (a collaborator's change,
 * an imported row or package, a conflict's other side) turns a record into an example —
 * only generation does, so that clearing the examples can never take a real record.
 */
export function exempleApresEcriture(ecrit: unknown, stockee: ValeursFiche | undefined): boolean {
  return stockee?.est_exemple === true && ecrit !== false;
}

export function nouvelleFiche(
  stockee: ValeursFiche | undefined,
  valeurs: ValeursFiche,
  envelope: { id: string; operation: string; instant: string; formation: boolean },
): Fiche {
  return {
    ...stockee,
    ...valeurs,
    id: envelope.id,
    op_uuid: envelope.operation,
    version_enregistrement: stockee ? versionApres(stockee.version_enregistrement) : 1,
    cree_le: typeof stockee?.cree_le === 'string' && stockee.cree_le !== '' ? stockee.cree_le : envelope.instant,
    modifie_le: envelope.instant,
    est_exemple: exempleApresEcriture(valeurs.est_exemple, stockee),
    est_formation: envelope.formation,
  };
}

export const contenuEcriture = (table: string, fiche: Fiche, existait: boolean, utilisateur: string): ContenuJournal => ({
  utilisateur,
  action: existait ? 'MODIFICATION' : 'CREATION',
  cible: `${table}:${fiche.id}`,
  details: `version=${fiche.version_enregistrement}`,
});

/** A write refused by its guard (see enregistrerFiche): nothing was written. */
export class EcritureRefusee extends Error {
  constructor(
    /** The record as stored when the guard looked at it. */
    readonly stockee: ValeursFiche | undefined,
  ) {
    super('Écriture refusée : la fiche a changé entre-temps.');
    this.name = 'EcritureRefusee';
  }
}

/**
 * Writes one record. `garde`, when given, sees the stored record inside the write's
 * transaction (after a replay of the same operation was recognised) and may refuse the
 * write, which then fails with EcritureRefusee and changes nothing: a check that a
 * separate read would make could be overtaken by another write in between.
 */
export async function enregistrerFiche(
  table: string,
  valeurs: ValeursFiche,
  utilisateur: string,
  formation = false,
  garde?: (stockee: ValeursFiche | undefined) => boolean,
): Promise<Fiche> {
  verifierTable(table);
  const instant = maintenantIso();
  const idFourni = texteRenseigne(valeurs.id);
  const envelope = { id: idFourni ?? uuidV4(), operation: texteRenseigne(valeurs.op_uuid) ?? uuidV4(), instant, formation };
  const { id, operation } = envelope;
  // An id drawn here is new: no record and no deletion marker can carry it yet, so
  // neither is read (the record form creates records without an id).
  const idConnu = idFourni !== null;

  const ecrire = (sansLecture: boolean) =>
    dansTransaction([table, STORE_JOURNAL, STORE_META], async (tx) => {
      const store = tx.objectStore(table);
      const tete = teteConnue(tx);
      if (sansLecture && tete) {
        // A new record with the journal's head known: record and entry go out at once.
        const fiche = nouvelleFiche(undefined, valeurs, envelope);
        await ensemble([
          () => store.put(fiche),
          () => ajouterJournalApres(tx, tete, contenuEcriture(table, fiche, false, utilisateur)),
        ]);
        return fiche;
      }
      // The reads go out together: one round trip instead of three.
      const [stockee, marqueurs, dernier] = await ensemble([
        () => (idConnu ? (store.get(id) as Promise<ValeursFiche | undefined>) : Promise.resolve(undefined)),
        () => (idConnu && !formation ? lireTombstonesDansTransaction(tx) : Promise.resolve([])),
        () => (formation ? Promise.resolve(undefined) : lireDernierMaillon(tx)),
      ]);
      if (stockee && stockee.op_uuid === operation) return stockee as Fiche;
      if (garde && !garde(stockee)) throw new EcritureRefusee(stockee);

      const fiche = nouvelleFiche(stockee, valeurs, envelope);
      const ecritures: (() => Promise<unknown>)[] = [() => store.put(fiche)];
      if (!formation) {
        // A deleted record that is written again is alive again.
        const sansMarqueur = retirerTombstone(marqueurs, table, id);
        if (sansMarqueur) ecritures.push(() => ecrireTombstonesDansTransaction(tx, sansMarqueur));
        const entree = preparerEntree(dernier, contenuEcriture(table, fiche, stockee !== undefined, utilisateur));
        ecritures.push(() => ajouterEntree(tx, entree));
      }
      await ensemble(ecritures);
      return fiche;
    });

  if (idConnu || formation || garde) return ecrire(false);
  try {
    return await ecrire(true);
  } catch (erreur) {
    if (erreur instanceof TeteJournalDepassee) return ecrire(false);
    throw erreur;
  }
}

/**
 * What a group deletion did with the ids it was given, each as it was given: `supprimes`
 * are gone from the store (or were never in it: their marker still goes out), `refuses`
 * are still stored and were left alone.
 */
export interface ResultatSuppressionFiches<Id> {
  supprimes: Id[];
  refuses: Id[];
}

function estCle(valeur: unknown): valeur is IDBValidKey {
  try {
    indexedDB.cmp(valeur, valeur);
    return true;
  } catch {
    return false;
  }
}

const memeCle = (stockee: IDBValidKey, id: unknown) => estCle(id) && indexedDB.cmp(stockee, id) === 0;

// Which stored keys an id names. An id names the record stored under it. A damaged record
// may be stored under another kind of key (a number where the id should be text) that a
// caller passes as text: when exactly one stored key reads as that text, it is the one;
// when several do, none is guessed. `null` means the id names no single record.
function clesNommees(id: unknown, parTexte: ReadonlyMap<string, IDBValidKey[]>): IDBValidKey[] | null {
  const memeTexte = parTexte.get(String(id)) ?? [];
  const exacte = memeTexte.find((cle) => memeCle(cle, id));
  if (exacte !== undefined) return [exacte];
  return memeTexte.length > 1 ? null : memeTexte;
}

// Deletes the given ids and leaves a marker for every id that is gone, so that the
// deletion reaches other devices; an id that is not stored counts as gone. Each id is
// deleted under the key the store holds for it (see clesNommees), so a damaged record
// is really deleted and never reported gone while it stays. The journal entry counts
// what is gone; when nothing is, nothing is written. `garde`, when given, sees each
// stored record inside the transaction and may refuse: the deletion then fails with
// EcritureRefusee (carrying the record refused) and changes nothing.
export async function supprimerFiches<Id>(
  table: string,
  ids: readonly Id[],
  utilisateur: string,
  garde?: (stockee: ValeursFiche) => boolean,
): Promise<ResultatSuppressionFiches<Id>> {
  verifierTable(table);
  if (ids.length === 0) return { supprimes: [], refuses: [] };
  const instant = maintenantIso();

  return dansTransaction([table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    // Keys only: which kind of key each record is stored under.
    const [cles, marqueurs, dernier] = await ensemble([
      () => store.getAllKeys(),
      () => lireTombstonesDansTransaction(tx),
      () => lireDernierMaillon(tx),
    ]);
    const parTexte = new Map<string, IDBValidKey[]>();
    for (const cle of cles) {
      const memeTexte = parTexte.get(String(cle));
      if (memeTexte) memeTexte.push(cle);
      else parTexte.set(String(cle), [cle]);
    }

    const resultat: ResultatSuppressionFiches<Id> = { supprimes: [], refuses: [] };
    const aSupprimer: IDBValidKey[] = [];
    for (const id of ids) {
      const nommees = clesNommees(id, parTexte);
      if (nommees === null) resultat.refuses.push(id);
      else {
        resultat.supprimes.push(id);
        aSupprimer.push(...nommees);
      }
    }
    if (resultat.supprimes.length === 0) return resultat;
    if (garde) {
      const stockees = await ensemble(aSupprimer.map((cle) => () => store.get(cle) as Promise<ValeursFiche | undefined>));
      const refusee = stockees.find((fiche) => fiche !== undefined && !garde(fiche));
      if (refusee) throw new EcritureRefusee(refusee);
    }

    const nouveaux = resultat.supprimes.map((id) => ({ table, id: String(id), deleted_at: instant, deleted_by: utilisateur }));
    const entree = preparerEntree(dernier, {
      utilisateur,
      action: 'SUPPRESSION_GROUPEE',
      cible: table,
      details: `nb=${resultat.supprimes.length}`,
    });
    await ensemble([
      ...aSupprimer.map((cle) => () => store.delete(cle)),
      () => ecrireTombstonesDansTransaction(tx, fusionnerListes(marqueurs, nouveaux)),
      () => ajouterEntree(tx, entree),
    ]);
    return resultat;
  });
}
