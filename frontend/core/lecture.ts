// Whole-store reads of module records: every reader (lists, dashboard, snapshot, backup,
// package) loads a store and filters and sorts in memory.

import { ouvrirBase } from './base';
import { tablesModules } from './catalogue';
import type { Fiche } from './fiches';
import { verifierTable } from './fiches';

export async function lireFiches(table: string): Promise<Fiche[]> {
  verifierTable(table);
  const base = await ouvrirBase();
  return (await base.getAll(table)) as Fiche[];
}

// Every module store, in catalogue order, read in one transaction so that the result is
// one consistent state (the snapshot, the backup).
export async function lireToutesFiches(): Promise<Record<string, Fiche[]>> {
  const base = await ouvrirBase();
  const tx = base.transaction([...tablesModules], 'readonly');
  const listes = await Promise.all(tablesModules.map((table) => tx.objectStore(table).getAll()));
  await tx.done;
  return Object.fromEntries(tablesModules.map((table, i) => [table, listes[i] as Fiche[]]));
}
