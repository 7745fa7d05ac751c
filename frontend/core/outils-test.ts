// Test fixtures for the database code: a fresh in-memory IndexedDB per test and raw
// reads that bypass the operations under test.

import { IDBFactory } from 'fake-indexeddb';
import 'fake-indexeddb/auto';
import { CLE_TOMBSTONES, STORE_JOURNAL, STORE_META, fermerBase, ouvrirBase } from './base';
import type { EntreeJournal } from './journal-chaine';

export async function baseNeuve(): Promise<void> {
  await fermerBase();
  globalThis.indexedDB = new IDBFactory();
}

export async function contenuStore<T = Record<string, unknown>>(store: string): Promise<T[]> {
  return (await (await ouvrirBase()).getAll(store)) as T[];
}

export async function journalEnOrdre(): Promise<EntreeJournal[]> {
  return (await (await ouvrirBase()).getAllFromIndex(STORE_JOURNAL, 'horodatage')) as EntreeJournal[];
}

export async function tombstonesStockes(): Promise<unknown> {
  return ((await (await ouvrirBase()).get(STORE_META, CLE_TOMBSTONES)) as { valeur?: unknown } | undefined)?.valeur;
}

export async function ecrireBrut(store: string, valeur: unknown): Promise<void> {
  await (await ouvrirBase()).put(store, valeur);
}

export async function supprimerBrut(store: string, cle: string): Promise<void> {
  await (await ouvrirBase()).delete(store, cle);
}
