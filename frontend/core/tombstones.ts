// Deletion markers in the meta store (format in tombstones-liste.ts), and the
// application of markers received in a synchronisation package. A marker never undoes a
// copy written after the deletion it records.

import { CLE_TOMBSTONES, STORE_JOURNAL, STORE_META, ouvrirBase } from './base';
import { tablesModules, type ValeursFiche } from './catalogue';
import { ajouterJournalDansTransaction } from './journal';
import { ensemble } from './requetes';
import { cleTombstone, fusionnerListes, normaliserTombstones, type Tombstone } from './tombstones-liste';
import { dansTransaction, type TransactionEcriture } from './transaction';

export async function lireTombstonesDansTransaction(tx: TransactionEcriture): Promise<Tombstone[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return normaliserTombstones(entree?.valeur);
}

export async function ecrireTombstonesDansTransaction(tx: TransactionEcriture, liste: Tombstone[]): Promise<void> {
  await tx.objectStore(STORE_META).put({ cle: CLE_TOMBSTONES, valeur: liste });
}

async function fusionnerDansTransaction(tx: TransactionEcriture, entrantes: unknown): Promise<Tombstone[]> {
  const liste = fusionnerListes(await lireTombstonesDansTransaction(tx), normaliserTombstones(entrantes));
  await ecrireTombstonesDansTransaction(tx, liste);
  return liste;
}

export async function lireTombstones(): Promise<Tombstone[]> {
  const base = await ouvrirBase();
  const entree = (await base.get(STORE_META, CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return normaliserTombstones(entree?.valeur);
}

export function fusionnerTombstones(entrantes: readonly Tombstone[]): Promise<Tombstone[]> {
  return dansTransaction([STORE_META], (tx) => fusionnerDansTransaction(tx, entrantes));
}

const idRenseigne = (id: unknown) => id !== undefined && id !== null && String(id) !== '';

/**
 * True when the record was written after the deletion the marker records: restored from
 * a backup and edited since, or written again on another device. Such a marker is older
 * than the copy and must not undo it. A marker or record without a readable instant
 * proves nothing, and the marker applies.
 */
export function copiePosterieure(fiche: ValeursFiche, marqueur: Pick<Tombstone, 'deleted_at'>): boolean {
  const modifie = typeof fiche.modifie_le === 'string' ? Date.parse(fiche.modifie_le) : NaN;
  const supprime = typeof marqueur.deleted_at === 'string' ? Date.parse(marqueur.deleted_at) : NaN;
  return Number.isFinite(modifie) && Number.isFinite(supprime) && modifie > supprime;
}

// Deletes the local records the markers name, unless the record was written after the
// deletion; merges the other markers into the stored list, unknown tables included, and
// journals the deletions when there were any. Deletions, merge and journal entry form one
// transaction.
export async function appliquerTombstones(entrantes: readonly Tombstone[], utilisateur: string): Promise<number> {
  const marqueurs = normaliserTombstones(entrantes);
  if (marqueurs.length === 0) return 0;
  return dansTransaction([...tablesModules, STORE_META, STORE_JOURNAL], (tx) =>
    appliquerTombstonesDansTransaction(tx, marqueurs, utilisateur),
  );
}

/**
 * The same inside the caller's transaction, which must cover every module store, the
 * meta store and the journal (a package import applies its markers and its records as
 * one unit of work).
 */
export async function appliquerTombstonesDansTransaction(
  tx: TransactionEcriture,
  entrantes: readonly Tombstone[],
  utilisateur: string,
): Promise<number> {
  const marqueurs = normaliserTombstones(entrantes);
  if (marqueurs.length === 0) return 0;
  // Each named pair once, with its last marker (the one the merge keeps): a marker
  // repeated in the list deletes (and counts) once.
  const paires = new Map<string, { table: string; cle: string; marqueur: Tombstone }>();
  for (const marqueur of marqueurs) {
    const { table, id } = marqueur;
    if (tablesModules.includes(table) && idRenseigne(id))
      paires.set(cleTombstone({ table, id }), { table, cle: String(id), marqueur });
  }
  const candidates = [...paires.entries()];
  const presentes = await ensemble(
    candidates.map(
      ([, { table, cle }]) =>
        () =>
          tx.objectStore(table).get(cle) as Promise<ValeursFiche | undefined>,
    ),
  );
  const aSupprimer: { table: string; cle: string }[] = [];
  // pairs whose record is newer than their marker: the record stays, the marker goes nowhere
  const depasses = new Set<string>();
  candidates.forEach(([cle, paire], i) => {
    const fiche = presentes[i];
    if (fiche === undefined) return;
    if (copiePosterieure(fiche, paire.marqueur)) depasses.add(cle);
    else aSupprimer.push(paire);
  });
  await ensemble(
    aSupprimer.map(
      ({ table, cle }) =>
        () =>
          tx.objectStore(table).delete(cle),
    ),
  );
  const gardes = depasses.size === 0 ? marqueurs : marqueurs.filter((marqueur) => !depasses.has(cleTombstone(marqueur)));
  if (gardes.length > 0) await fusionnerDansTransaction(tx, gardes);
  if (aSupprimer.length > 0) {
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: `nb=${aSupprimer.length}`,
    });
  }
  return aSupprimer.length;
}
