// Module records and the two operations through which screens change them.
//
// A record is one flat object in the store named by its module's `table`: the catalogue
// fields plus the envelope
//   id                      UUID v4 (lower case), or "ex-<module id>-<n>" for examples
//   op_uuid                 the operation that last wrote it; writing again with the
//                           same op_uuid changes nothing (a replayed offline queue)
//   version_enregistrement  1 at creation, +1 on every write through enregistrerFiche
//   cree_le, modifie_le     ISO UTC instants; cree_le never changes once set
//   est_exemple             true only for generated examples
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

// A stored version that is missing or not a whole number counts as no version.
function versionSuivante(stockee: unknown): number {
  const version = typeof stockee === 'string' && stockee.trim() !== '' ? Number(stockee) : stockee;
  return typeof version === 'number' && Number.isInteger(version) && version >= 0 ? version + 1 : 1;
}

function nouvelleFiche(
  stockee: ValeursFiche | undefined,
  valeurs: ValeursFiche,
  envelope: { id: string; operation: string; instant: string; formation: boolean },
): Fiche {
  return {
    ...stockee,
    ...valeurs,
    id: envelope.id,
    op_uuid: envelope.operation,
    version_enregistrement: stockee ? versionSuivante(stockee.version_enregistrement) : 1,
    cree_le: typeof stockee?.cree_le === 'string' && stockee.cree_le !== '' ? stockee.cree_le : envelope.instant,
    modifie_le: envelope.instant,
    est_exemple: ((valeurs.est_exemple ?? stockee?.est_exemple) as boolean | undefined) ?? false,
    est_formation: envelope.formation,
  };
}

const contenuEcriture = (table: string, fiche: Fiche, existait: boolean, utilisateur: string): ContenuJournal => ({
  utilisateur,
  action: existait ? 'MODIFICATION' : 'CREATION',
  cible: `${table}:${fiche.id}`,
  details: `version=${fiche.version_enregistrement}`,
});

export async function enregistrerFiche(
  table: string,
  valeurs: ValeursFiche,
  utilisateur: string,
  formation = false,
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
        await ensemble([() => store.put(fiche), () => ajouterJournalApres(tx, tete, contenuEcriture(table, fiche, false, utilisateur))]);
        return fiche;
      }
      // The reads go out together: one round trip instead of three.
      const [stockee, marqueurs, dernier] = await ensemble([
        () => (idConnu ? (store.get(id) as Promise<ValeursFiche | undefined>) : Promise.resolve(undefined)),
        () => (idConnu && !formation ? lireTombstonesDansTransaction(tx) : Promise.resolve([])),
        () => (formation ? Promise.resolve(undefined) : lireDernierMaillon(tx)),
      ]);
      if (stockee && stockee.op_uuid === operation) return stockee as Fiche;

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

  if (idConnu || formation) return ecrire(false);
  try {
    return await ecrire(true);
  } catch (erreur) {
    if (erreur instanceof TeteJournalDepassee) return ecrire(false);
    throw erreur;
  }
}

// Deletes the given ids (absent ones are ignored) and leaves a marker for every id given,
// so that the deletion reaches other devices. Returns the number of ids given.
export async function supprimerFiches(
  table: string,
  ids: readonly string[],
  utilisateur: string,
): Promise<number> {
  verifierTable(table);
  if (ids.length === 0) return 0;
  const instant = maintenantIso();
  const cles = ids.map(String);

  return dansTransaction([table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    const [marqueurs, dernier] = await ensemble([
      () => lireTombstonesDansTransaction(tx),
      () => lireDernierMaillon(tx),
      ...cles.map((cle) => () => store.delete(cle)),
    ]);
    const nouveaux = cles.map((id) => ({ table, id, deleted_at: instant, deleted_by: utilisateur }));
    const entree = preparerEntree(dernier, {
      utilisateur,
      action: 'SUPPRESSION_GROUPEE',
      cible: table,
      details: `nb=${ids.length}`,
    });
    await ensemble([
      () => ecrireTombstonesDansTransaction(tx, fusionnerListes(marqueurs, nouveaux)),
      () => ajouterEntree(tx, entree),
    ]);
    return ids.length;
  });
}
