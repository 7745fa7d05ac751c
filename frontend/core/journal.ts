// The audit journal in the store `journal` (format and chain in journal-chaine.ts).
// Append-only: nothing here changes or deletes an entry.
//
// Every append is one read-write transaction that reads the last entry and adds the next
// one: IndexedDB runs read-write transactions over the same store one after the other, so
// two flows appending at once (the Wi-Fi cycle and the user) cannot both chain onto the
// same predecessor. The write path and group deletion append inside their own
// transaction, so the record, the tombstone change and the entry are kept or lost
// together.

import { STORE_JOURNAL } from './base';
import { ouvrirBase } from './base';
import { maintenantMs } from './horloge';
import { uuidV4 } from './aleatoire';
import {
  HASH_INITIAL,
  empreinte,
  horodatageSuivant,
  texteEmpreinte,
  verifierChaine,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
import { dansTransaction, type TransactionEcriture } from './transaction';

export const INDEX_HORODATAGE = 'horodatage';
export const NOMBRE_ENTREES_AUDIT = 80;

export interface ContenuJournal {
  utilisateur: string;
  action: ActionJournal;
  cible: string;
  details: string;
}

// The transaction must cover the journal store; only IndexedDB requests are awaited, and
// the digest is computed synchronously between them.
export async function ajouterJournalDansTransaction(
  tx: TransactionEcriture,
  contenu: ContenuJournal,
): Promise<EntreeJournal> {
  const store = tx.objectStore(STORE_JOURNAL);
  const dernier = (await store.index(INDEX_HORODATAGE).openCursor(null, 'prev'))?.value as
    | Partial<EntreeJournal>
    | undefined;
  const sansEmpreinte = {
    id: uuidV4(),
    horodatage: horodatageSuivant(maintenantMs(), dernier?.horodatage),
    utilisateur: contenu.utilisateur,
    action: contenu.action,
    cible: contenu.cible,
    details: contenu.details,
    hash_precedent: dernier ? String(dernier.hash_courant ?? '') : HASH_INITIAL,
  };
  const entree: EntreeJournal = { ...sansEmpreinte, hash_courant: empreinte(texteEmpreinte(sansEmpreinte)) };
  await store.add(entree);
  return entree;
}

export function ajouterJournal(
  utilisateur: string,
  action: ActionJournal,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  return dansTransaction([STORE_JOURNAL], (tx) =>
    ajouterJournalDansTransaction(tx, { utilisateur, action, cible, details }),
  );
}

export async function verifierJournal(): Promise<ResultatVerification> {
  const base = await ouvrirBase();
  const entrees: unknown[] = await base.getAllFromIndex(STORE_JOURNAL, INDEX_HORODATAGE);
  return verifierChaine(entrees);
}

// The entries that come last in chain order, newest first (the audit screen).
export async function lireJournalRecent(nombre = NOMBRE_ENTREES_AUDIT): Promise<EntreeJournal[]> {
  const base = await ouvrirBase();
  const tx = base.transaction(STORE_JOURNAL, 'readonly');
  const entrees: EntreeJournal[] = [];
  let curseur = await tx.store.index(INDEX_HORODATAGE).openCursor(null, 'prev');
  while (curseur && entrees.length < nombre) {
    entrees.push(curseur.value as EntreeJournal);
    curseur = await curseur.continue();
  }
  await tx.done;
  return entrees;
}
