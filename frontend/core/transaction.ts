// One read-write transaction as one unit of work. Everything done inside `travail` must
// be IndexedDB requests awaited one after the other (no other awaited promise: the
// transaction would commit in between). When `travail` fails, even after some of its
// requests succeeded, the transaction is aborted so that none of them is kept: without
// this, a transaction whose last request succeeded commits even though the code that
// followed threw.

import type { IDBPTransaction } from 'idb';
import { ouvrirBase } from './base';
import { signalerEcriture } from './generation-ecritures';

export type TransactionEcriture = IDBPTransaction<unknown, string[], 'readwrite'>;

export async function dansTransaction<T>(
  stores: readonly string[],
  travail: (tx: TransactionEcriture) => Promise<T>,
): Promise<T> {
  const base = await ouvrirBase();
  const tx = base.transaction([...stores], 'readwrite');
  try {
    const resultat = await travail(tx);
    await tx.done;
    signalerEcriture(stores);
    return resultat;
  } catch (erreur) {
    try {
      tx.abort();
    } catch {
      // Already finished or already aborting after a failed request.
    }
    await tx.done.catch(() => undefined);
    throw erreur;
  }
}
