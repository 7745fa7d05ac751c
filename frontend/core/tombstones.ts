// Deletion markers in the meta store (format in tombstones-liste.ts), and the
// application of markers received in a synchronisation package.

import { CLE_TOMBSTONES, STORE_JOURNAL, STORE_META, ouvrirBase } from './base';
import { tablesModules } from './catalogue';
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

// Deletes the local records the markers name (whatever their modification instant),
// merges every marker into the stored list, unknown tables included, and journals the
// deletions when there were any. Deletions, merge and journal entry form one transaction.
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
  // Each named pair once: a marker repeated in the list deletes (and counts) once.
  const paires = new Map<string, { table: string; cle: string }>();
  for (const { table, id } of marqueurs) {
    if (tablesModules.includes(table) && idRenseigne(id)) paires.set(cleTombstone({ table, id }), { table, cle: String(id) });
  }
  const candidates = [...paires.values()];
  const presentes = await ensemble(
    candidates.map(
      ({ table, cle }) =>
        () =>
          tx.objectStore(table).getKey(cle),
    ),
  );
  const aSupprimer = candidates.filter((_, i) => presentes[i] !== undefined);
  await ensemble(
    aSupprimer.map(
      ({ table, cle }) =>
        () =>
          tx.objectStore(table).delete(cle),
    ),
  );
  await fusionnerDansTransaction(tx, marqueurs);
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
