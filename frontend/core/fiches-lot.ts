// Many new records written as one: a CSV import's rows go into the store in a single
// read-write transaction over the module store, the journal and the meta store, so that
// either every row and its journal entry are kept or none is. Each row gets what a single
// save of a new record would give it (a new id and operation, version 1, the same
// instant for both dates) and its "CREATION" entry, chained in the rows' order exactly as
// that many single saves would have chained them.
//
// The rows are checked before the transaction opens (an object, values the store can
// keep), then written in slices: each slice's requests are issued together and awaited
// before the next slice is built, so the transaction stays open (only its own requests
// are awaited) while no single task holds the page for long, and the progress goes out
// after each slice.

import { STORE_JOURNAL, STORE_META } from './base';
import type { ValeursFiche } from './catalogue';
import { uuidV4 } from './aleatoire';
import { contenuEcriture, nouvelleFiche, verifierTable, type Fiche } from './fiches';
import { maintenantIso } from './horloge';
import { ajouterEntree, lireDernierMaillon, preparerEntree } from './journal';
import type { EntreeJournal } from './journal-chaine';
import { ensemble } from './requetes';
import { dansTransaction } from './transaction';

// Rows a slice builds, chains and issues at once: a few milliseconds of hashing and
// cloning, well under the 50 ms a task may take before the page feels it.
export const LIGNES_PAR_TRANCHE = 100;

export interface OptionsLot {
  /** Training records: this device's alone, never journalled. */
  formation?: boolean;
  /** Rows written so far out of all of them, after each slice. */
  surProgression?: (ecrites: number, total: number) => void;
}

/** A row the store cannot keep, found before anything was written. */
export class LigneInvalide extends Error {
  constructor(
    /** Rank of the row in the batch, from 0. */
    readonly rang: number,
    raison: string,
  ) {
    super(raison);
    this.name = 'LigneInvalide';
  }
}

// What the store would refuse halfway through: a row that is not an object, or one whose
// values cannot be cloned (a function, a symbol). structuredClone is the store's own rule.
function verifierLigne(valeurs: unknown, rang: number): asserts valeurs is ValeursFiche {
  if (typeof valeurs !== 'object' || valeurs === null || Array.isArray(valeurs))
    throw new LigneInvalide(rang, 'la ligne ne donne aucun champ');
  try {
    structuredClone(valeurs);
  } catch {
    throw new LigneInvalide(rang, 'une valeur de la ligne ne peut pas être enregistrée');
  }
}

/**
 * Writes every row of `lignes` as a new record of `table` (an id a row carries is not
 * kept: each gets a new one), all or none. Fails with LigneInvalide before writing when
 * a row cannot be stored; any failure of the transaction leaves the store as it was.
 */
export async function enregistrerNouvellesFiches(
  table: string,
  lignes: readonly ValeursFiche[],
  utilisateur: string,
  { formation = false, surProgression }: OptionsLot = {},
): Promise<Fiche[]> {
  verifierTable(table);
  lignes.forEach(verifierLigne);
  const total = lignes.length;
  if (total === 0) return [];
  const instant = maintenantIso();

  return dansTransaction([table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    let dernier: Partial<EntreeJournal> | undefined = formation ? undefined : await lireDernierMaillon(tx);
    const ecrites: Fiche[] = [];
    for (let debut = 0; debut < total; debut += LIGNES_PAR_TRANCHE) {
      const requetes: (() => Promise<unknown>)[] = [];
      for (const { id: _id, op_uuid: _op, ...valeurs } of lignes.slice(debut, debut + LIGNES_PAR_TRANCHE)) {
        const fiche = nouvelleFiche(undefined, valeurs, { id: uuidV4(), operation: uuidV4(), instant, formation });
        ecrites.push(fiche);
        requetes.push(() => store.put(fiche));
        if (!formation) {
          const entree = preparerEntree(dernier, contenuEcriture(table, fiche, false, utilisateur));
          dernier = entree;
          requetes.push(() => ajouterEntree(tx, entree));
        }
      }
      await ensemble(requetes);
      surProgression?.(ecrites.length, total);
    }
    return ecrites;
  });
}
