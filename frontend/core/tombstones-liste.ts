// The list of deletion markers (tombstones), as pure functions.
//
// Stored as the meta entry "tombstones_sync" whose `valeur` is the list. Marker:
// { table, id, deleted_at (ISO UTC), deleted_by (user identifiant) }. Invariants: one
// marker per pair table + "|" + id; order is the order in which pairs first entered the
// list (a marker replaced for a pair already present keeps its place); at most 2000
// markers, the oldest dropped first. A missing or non-list value reads as an empty list,
// and an element that is not an object is dropped when read.

export const MAX_TOMBSTONES = 2000;

export interface Tombstone {
  table: string;
  id: string;
  deleted_at: string;
  deleted_by: string;
}

export function cleTombstone(marqueur: Pick<Tombstone, 'table' | 'id'>): string {
  return `${String(marqueur.table)}|${String(marqueur.id)}`;
}

export function normaliserTombstones(valeur: unknown): Tombstone[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter(
    (marqueur): marqueur is Tombstone => typeof marqueur === 'object' && marqueur !== null && !Array.isArray(marqueur),
  );
}

// Incoming markers come after the stored ones; a pair already present takes the new
// values in its old place. Only the last `max` markers are kept.
export function fusionnerListes(
  stockees: readonly Tombstone[],
  entrantes: readonly Tombstone[],
  max = MAX_TOMBSTONES,
): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const marqueur of [...stockees, ...entrantes]) parCle.set(cleTombstone(marqueur), marqueur);
  return [...parCle.values()].slice(-max);
}

// The list without the pair's marker, or null when the list holds none.
export function retirerTombstone(liste: readonly Tombstone[], table: string, id: string): Tombstone[] | null {
  const cle = cleTombstone({ table, id });
  const reste = liste.filter((marqueur) => cleTombstone(marqueur) !== cle);
  return reste.length === liste.length ? null : reste;
}
