// Issues several requests of one transaction at once and waits for them all. Each await
// of a single request costs a round trip to the database; requests that do not depend on
// each other are issued together instead. A request that throws at once (a value
// without key, one that cannot be cloned) leaves the ones already issued to be rolled
// back by the caller's abort (see transaction.ts); their rejections are consumed here so
// that none goes unhandled.

import type { TransactionEcriture } from './transaction';

export function ensemble<T extends unknown[]>(requetes: { [K in keyof T]: () => Promise<T[K]> }): Promise<T> {
  const emises: Promise<unknown>[] = [];
  try {
    for (const requete of requetes as readonly (() => Promise<unknown>)[]) emises.push(requete());
  } catch (erreur) {
    for (const emise of emises) emise.catch(() => undefined);
    return Promise.reject(erreur);
  }
  return Promise.all(emises) as Promise<T>;
}

export async function ecrireTout(tx: TransactionEcriture, nomStore: string, valeurs: readonly unknown[]): Promise<void> {
  const store = tx.objectStore(nomStore);
  await ensemble(valeurs.map((valeur) => () => store.put(valeur)));
}
