// The audit journal in the store `journal` (format and chain in journal-chaine.ts).
// Append-only: nothing here changes or deletes an entry.
//
// Every append is one read-write transaction that reads the last entry and adds the next
// one: IndexedDB runs read-write transactions over the same store one after the other, so
// two flows appending at once (the Wi-Fi cycle and the user) cannot both chain onto the
// same predecessor. The write path and group deletion append inside their own
// transaction, so the record, the tombstone change and the entry are kept or lost
// together. A new record may be chained onto the last entry this connection saw
// committed without waiting for a read first; the read still happens in the same
// transaction and the whole write is redone if another entry came in between.

import { unwrap } from 'idb';
import { STORE_JOURNAL, ouvrirBase } from './base';
import { maintenantMs } from './horloge';
import { uuidV4 } from './aleatoire';
import {
  HASH_INITIAL,
  empreinte,
  horodatageSuivant,
  normaliserEntree,
  ordreChaine,
  texteEmpreinte,
  verifierChaine,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
import { ensemble } from './requetes';
import { dansTransaction, type TransactionEcriture } from './transaction';

export const INDEX_HORODATAGE = 'horodatage';
export const NOMBRE_ENTREES_AUDIT = 80;

export interface ContenuJournal {
  utilisateur: string;
  action: ActionJournal;
  cible: string;
  details: string;
}

// The entry that comes last in chain order, read inside the caller's transaction.
export async function lireDernierMaillon(tx: TransactionEcriture): Promise<Partial<EntreeJournal> | undefined> {
  const curseur = await tx.objectStore(STORE_JOURNAL).index(INDEX_HORODATAGE).openCursor(null, 'prev');
  return curseur?.value as Partial<EntreeJournal> | undefined;
}

// The entry that follows `dernier`: 1 ms after it at least, digest computed here,
// synchronously, so that the caller's transaction stays open.
export function preparerEntree(dernier: Partial<EntreeJournal> | undefined, contenu: ContenuJournal): EntreeJournal {
  const sansEmpreinte = {
    id: uuidV4(),
    horodatage: horodatageSuivant(maintenantMs(), dernier?.horodatage),
    utilisateur: contenu.utilisateur,
    action: contenu.action,
    cible: contenu.cible,
    details: contenu.details,
    hash_precedent: dernier ? String(dernier.hash_courant ?? '') : HASH_INITIAL,
  };
  return { ...sansEmpreinte, hash_courant: empreinte(texteEmpreinte(sansEmpreinte)) };
}

// The last entry each connection saw committed (the head of the chain). It lets the
// write path chain its entry without first waiting for a read of the journal.
const tetes = new WeakMap<IDBDatabase, EntreeJournal>();

// Adds a prepared entry; once the transaction has committed, it is the known head.
export function ajouterEntree(tx: TransactionEcriture, entree: EntreeJournal): Promise<unknown> {
  tx.done.then(
    () => tetes.set(unwrap(tx.db), entree),
    () => undefined,
  );
  return tx.objectStore(STORE_JOURNAL).add(entree);
}

export function teteConnue(tx: TransactionEcriture): EntreeJournal | undefined {
  return tetes.get(unwrap(tx.db));
}

export class TeteJournalDepassee extends Error {
  constructor() {
    super("Le journal a reçu une autre entrée pendant l'écriture.");
    this.name = 'TeteJournalDepassee';
  }
}

// Chains an entry onto `tete` without waiting: the read of the last entry and the add go
// out together, and since the requests of a transaction run in the order they were made,
// the read sees the journal as it was just before the add. When that last entry is not
// `tete` (another tab or connection appended meanwhile), TeteJournalDepassee is thrown:
// the caller's transaction is then aborted and must be redone with ajouterJournalDansTransaction.
export async function ajouterJournalApres(
  tx: TransactionEcriture,
  tete: EntreeJournal,
  contenu: ContenuJournal,
): Promise<EntreeJournal> {
  const entree = preparerEntree(tete, contenu);
  // Only the last entry's key is needed here, which spares fetching the entry itself.
  const [dernier] = await ensemble([
    () => tx.objectStore(STORE_JOURNAL).index(INDEX_HORODATAGE).openKeyCursor(null, 'prev'),
    () => ajouterEntree(tx, entree),
  ]);
  if (dernier?.primaryKey !== tete.id) throw new TeteJournalDepassee();
  return entree;
}

// Reads the last entry, then appends. The transaction must cover the journal store.
export async function ajouterJournalDansTransaction(tx: TransactionEcriture, contenu: ContenuJournal): Promise<EntreeJournal> {
  const entree = preparerEntree(await lireDernierMaillon(tx), contenu);
  await ajouterEntree(tx, entree);
  return entree;
}

export function ajouterJournal(
  utilisateur: string,
  action: ActionJournal,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  return dansTransaction([STORE_JOURNAL], (tx) => ajouterJournalDansTransaction(tx, { utilisateur, action, cible, details }));
}

export async function verifierJournal(): Promise<ResultatVerification> {
  const base = await ouvrirBase();
  const entrees: unknown[] = await base.getAll(STORE_JOURNAL);
  return verifierChaine(ordreChaine(entrees, (a, b) => indexedDB.cmp(a, b)));
}

// The entries that come last in chain order, newest first (the audit screen).
export async function lireJournalRecent(nombre = NOMBRE_ENTREES_AUDIT): Promise<EntreeJournal[]> {
  const base = await ouvrirBase();
  const tx = base.transaction(STORE_JOURNAL, 'readonly');
  const entrees: EntreeJournal[] = [];
  let curseur = await tx.store.index(INDEX_HORODATAGE).openCursor(null, 'prev');
  while (curseur && entrees.length < nombre) {
    entrees.push(normaliserEntree(curseur.value));
    curseur = await curseur.continue();
  }
  await tx.done;
  return entrees;
}
