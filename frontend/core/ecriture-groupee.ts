// Issues many puts in one transaction without waiting for each, and waits for them all.
// A put that throws at once (a value without key, one that cannot be cloned) leaves the
// ones already issued to be rolled back by the caller's abort; their rejections are
// consumed here so none goes unhandled.

import type { TransactionEcriture } from './transaction';

export async function ecrireTout(
  tx: TransactionEcriture,
  nomStore: string,
  valeurs: readonly unknown[],
): Promise<void> {
  const store = tx.objectStore(nomStore);
  const requetes: Promise<unknown>[] = [];
  try {
    for (const valeur of valeurs) requetes.push(store.put(valeur));
  } catch (erreur) {
    for (const requete of requetes) requete.catch(() => undefined);
    throw erreur;
  }
  await Promise.all(requetes);
}
