// Many records written as one: a CSV import's rows, or a calendar import's sessions (new
// ones and those an earlier import made), go into the store in a single read-write
// transaction over the module store, the journal and the meta store, so that either every
// record and its journal entry are kept or none is. Each new row gets what a single save
// of a new record would give it (a new id and operation, version 1, the same instant for
// both dates) and its "CREATION" entry; each changed record what a single save over the
// stored one gives it (its id and creation date kept, its version plus one, a deletion
// marker lifted) and its "MODIFICATION" entry; all chained in order exactly as that many
// single saves would have chained them.
//
// The rows are checked before the transaction opens (an object, values the store can
// keep, an id for a changed record), then written in slices: each slice's reads, then its
// writes, are issued together and awaited before the next slice is built, so the
// transaction stays open (only its own requests are awaited) while no single task holds
// the page for long, and the progress goes out after each slice.

import { STORE_JOURNAL, STORE_META } from './base';
import type { ValeursFiche } from './catalogue';
import { uuidV4 } from './aleatoire';
import { contenuEcriture, nouvelleFiche, verifierTable, type Fiche } from './fiches';
import { maintenantIso } from './horloge';
import { ajouterEntree, lireDernierMaillon, preparerEntree } from './journal';
import type { EntreeJournal } from './journal-chaine';
import { ensemble } from './requetes';
import { cederLaMain } from './taches';
import { cleTombstone } from './tombstones-liste';
import { ecrireTombstonesDansTransaction, lireTombstonesDansTransaction } from './tombstones';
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

const idDe = (valeurs: ValeursFiche) => (typeof valeurs.id === 'string' && valeurs.id.trim() !== '' ? valeurs.id : null);

// A changed record names the record it changes by its id.
function verifierModifiee(valeurs: unknown, rang: number): asserts valeurs is ValeursFiche {
  verifierLigne(valeurs, rang);
  if (idDe(valeurs) === null) throw new LigneInvalide(rang, 'la fiche à modifier ne porte pas son identifiant');
}

/** What a batch writes: new records, and stored records with their new values (each with its id). */
export interface LotFiches {
  nouvelles: readonly ValeursFiche[];
  modifiees: readonly ValeursFiche[];
}

export interface FichesEcrites {
  creees: Fiche[];
  modifiees: Fiche[];
}

type Ecriture = { nouvelle: true; valeurs: ValeursFiche } | { nouvelle: false; valeurs: ValeursFiche; id: string };

/**
 * Writes a batch of `table`, all or none: each of `nouvelles` as a new record (an id a row
 * carries is not kept: each gets a new one), then each of `modifiees` over the record
 * stored under its id, as enregistrerFiche writes over a stored record (a record deleted
 * meanwhile is written again and alive again). Fails with LigneInvalide before writing
 * when a row cannot be stored (its rank counts the new rows first, then the changed ones);
 * any failure of the transaction leaves the store as it was.
 */
export async function enregistrerFichesLot(
  table: string,
  { nouvelles, modifiees }: LotFiches,
  utilisateur: string,
  { formation = false, surProgression }: OptionsLot = {},
): Promise<FichesEcrites> {
  verifierTable(table);
  const ecritures: Ecriture[] = [
    ...nouvelles.map((valeurs): Ecriture => ({ nouvelle: true, valeurs })),
    ...modifiees.map((valeurs): Ecriture => ({ nouvelle: false, valeurs, id: idDe(valeurs) ?? '' })),
  ];
  const total = ecritures.length;
  // Checked a slice at a time, the page handed back in between (cloning thousands of rows
  // at once holds it for a tenth of a second); nothing is open yet that a pause could close.
  for (let debut = 0; debut < total; debut += LIGNES_PAR_TRANCHE) {
    if (debut > 0) await cederLaMain();
    for (let rang = debut; rang < Math.min(debut + LIGNES_PAR_TRANCHE, total); rang++) {
      const ecriture = ecritures[rang]!;
      if (ecriture.nouvelle) verifierLigne(ecriture.valeurs, rang);
      else verifierModifiee(ecriture.valeurs, rang);
    }
  }
  const resultat: FichesEcrites = { creees: [], modifiees: [] };
  if (total === 0) return resultat;
  const instant = maintenantIso();
  const ids = [...new Set(modifiees.map((valeurs) => idDe(valeurs)!))];

  return dansTransaction([table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    const [marqueurs, dernierLu] = await ensemble([
      () => (ids.length > 0 && !formation ? lireTombstonesDansTransaction(tx) : Promise.resolve([])),
      () => (formation ? Promise.resolve(undefined) : lireDernierMaillon(tx)),
    ]);
    // Each record to change as stored, or as this batch last left it (a record changed
    // twice chains its versions); read with its slice, since asking for thousands of
    // records at once holds the page while the requests are made.
    const courantes = new Map<string, ValeursFiche | undefined>();
    let dernier: Partial<EntreeJournal> | undefined = dernierLu;
    for (let debut = 0; debut < total; debut += LIGNES_PAR_TRANCHE) {
      const tranche = ecritures.slice(debut, debut + LIGNES_PAR_TRANCHE);
      const aLire = [...new Set(tranche.flatMap((e) => (e.nouvelle || courantes.has(e.id) ? [] : [e.id])))];
      const lues = await ensemble(aLire.map((id) => () => store.get(id) as Promise<ValeursFiche | undefined>));
      aLire.forEach((id, i) => courantes.set(id, lues[i]));
      const requetes: (() => Promise<unknown>)[] = [];
      for (const ecriture of tranche) {
        const { id: _id, op_uuid: _op, ...valeurs } = ecriture.valeurs;
        const stockee = ecriture.nouvelle ? undefined : courantes.get(ecriture.id);
        const id = ecriture.nouvelle ? uuidV4() : ecriture.id;
        const fiche = nouvelleFiche(stockee, valeurs, { id, operation: uuidV4(), instant, formation });
        if (ecriture.nouvelle) resultat.creees.push(fiche);
        else {
          courantes.set(id, fiche);
          resultat.modifiees.push(fiche);
        }
        requetes.push(() => store.put(fiche));
        if (!formation) {
          const entree = preparerEntree(dernier, contenuEcriture(table, fiche, stockee !== undefined, utilisateur));
          dernier = entree;
          requetes.push(() => ajouterEntree(tx, entree));
        }
      }
      await ensemble(requetes);
      surProgression?.(Math.min(debut + LIGNES_PAR_TRANCHE, total), total);
    }
    // A deleted record that is written again is alive again (one pass over the markers).
    const reecrites = new Set(ids.map((id) => cleTombstone({ table, id })));
    const restants = marqueurs.filter((marqueur) => !reecrites.has(cleTombstone(marqueur)));
    if (restants.length !== marqueurs.length) await ecrireTombstonesDansTransaction(tx, restants);
    return resultat;
  });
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
  options: OptionsLot = {},
): Promise<Fiche[]> {
  return (await enregistrerFichesLot(table, { nouvelles: lignes, modifiees: [] }, utilisateur, options)).creees;
}
