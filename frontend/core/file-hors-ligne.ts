// A collaborator's offline queue: the changes made while the sharing server could not be
// reached, oldest first, kept in the browser's local storage so they survive reloads and
// sign-outs and are seen by every tab of the server's address.
//
// Each entry remembers the account that made it: a later session in the same browser
// replays only its own entries, never a colleague's under its name and role. An entry
// is `retenue` (held) while an earlier change of the same record waits in the conflict
// window: sending it would pass the server's version check on the strength of a version
// the server never accepted and erase the other person's change.
//
// The queue is always rewritten from a fresh read, entry by entry (by `op_uuid`), so a
// change queued by another tab or by a save while a replay runs is never overwritten.

import { ecrireStockage, lireStockage } from './stockage-navigateur';
import type { ValeursFiche } from './catalogue/types';
import { estObjet, membrePropre } from './objet';

export const CLE_FILE_HORS_LIGNE = 'velkor-wifi-offline-queue';

export interface MutationWifi {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: ValeursFiche;
  id?: string;
  base_version?: number;
  cree_le: string;
  /** Only the forced upsert of a conflict the user settled by keeping their version. */
  force?: boolean;
  /** The id of the account that made the change. */
  compte?: string;
  retenue?: boolean;
  /**
   * A change the server answered with a conflict the user postponed: held like the
   * others, but sent again at the session's first replay and on "Synchroniser", so the
   * conflict comes back to the window instead of being lost.
   */
  reportee?: boolean;
}

/** Where the queue's text is kept; the browser's local storage unless a test hands in another. */
export interface StockageFile {
  lire(): string | null;
  /** false when the browser refused to store it (full, blocked). */
  ecrire(texte: string): boolean;
}

export const stockageLocalFile: StockageFile = {
  lire: () => lireStockage('local', CLE_FILE_HORS_LIGNE),
  ecrire: (texte) => ecrireStockage('local', CLE_FILE_HORS_LIGNE, texte),
};

function entreeLue(brut: unknown): MutationWifi | null {
  if (!estObjet(brut)) return null;
  const { op_uuid, type, table } = brut;
  if (typeof op_uuid !== 'string' || op_uuid === '' || typeof table !== 'string' || table === '') return null;
  if (type === 'upsert' && !estObjet(brut.record)) return null;
  if (type === 'delete' && typeof brut.id !== 'string') return null;
  if (type !== 'upsert' && type !== 'delete') return null;
  return brut as unknown as MutationWifi;
}

/** The stored queue; unreadable or not a list reads as empty, and an entry another version could not have written is skipped. */
export function lireFile(stockage: StockageFile = stockageLocalFile): MutationWifi[] {
  return lireListeStockee(stockage, entreeLue);
}

/** A list kept as JSON text: unreadable or not a list reads as empty, an element `lue` turns down is skipped. */
export function lireListeStockee<T>(stockage: StockageFile, lue: (brut: unknown) => T | null): T[] {
  const texte = stockage.lire();
  if (texte === null) return [];
  let valeur: unknown;
  try {
    valeur = JSON.parse(texte);
  } catch {
    return [];
  }
  if (!Array.isArray(valeur)) return [];
  return valeur.map(lue).filter((e): e is T => e !== null);
}

const ecrireFile = (file: readonly MutationWifi[], stockage: StockageFile) => stockage.ecrire(JSON.stringify(file));

/** Removes any entry with the same `op_uuid` and appends this one; false when the browser refused to store it. */
export function ajouterAFile(mutation: MutationWifi, stockage: StockageFile = stockageLocalFile): boolean {
  const file = lireFile(stockage).filter((e) => e.op_uuid !== mutation.op_uuid);
  return ecrireFile([...file, mutation], stockage);
}

/**
 * Puts a postponed change back in the queue ahead of the other queued changes of its
 * record (it was made before them); false when the browser refused to store it.
 */
export function remettreEnFile(mutation: MutationWifi, stockage: StockageFile = stockageLocalFile): boolean {
  return ecrireFile(placerAvant(lireFile(stockage), mutation), stockage);
}

/**
 * The queue with `mutation` ahead of the other queued changes of its record by the same
 * account (at the end when there are none), any entry with its `op_uuid` removed.
 */
export function placerAvant(file: readonly MutationWifi[], mutation: MutationWifi): MutationWifi[] {
  const reste = file.filter((e) => e.op_uuid !== mutation.op_uuid);
  const id = idDe(mutation);
  const rang = reste.findIndex((e) => e.compte === mutation.compte && memeFiche(e, mutation.table, id));
  if (rang < 0) reste.push(mutation);
  else reste.splice(rang, 0, mutation);
  return reste;
}

/**
 * Rewrites the stored queue from a fresh read: the entries `changer` returns replace it.
 * Only what the caller decides about entries it knows is applied to the queue as it is
 * now, so entries queued meanwhile stay.
 */
export function modifierFile(
  changer: (file: MutationWifi[]) => MutationWifi[],
  stockage: StockageFile = stockageLocalFile,
): boolean {
  return ecrireFile(changer(lireFile(stockage)), stockage);
}

export const memeFiche = (mutation: MutationWifi, table: string, id: string): boolean =>
  mutation.table === table && idDe(mutation) === id;

/** The upserts of one record among `file`, in queue order: the last is the record's latest local version. */
export const upsertsDeFiche = (file: readonly MutationWifi[], table: string, id: string): MutationWifi[] =>
  file.filter((e) => e.type === 'upsert' && e.record !== undefined && memeFiche(e, table, id));

/** The record id a mutation is about. */
export function idDe(mutation: MutationWifi): string {
  if (mutation.type === 'delete') return mutation.id ?? '';
  const id = mutation.record?.id;
  return typeof id === 'string' ? id : '';
}

/** The entries a session of this account may send or show, in queue order. */
export const entreesDuCompte = (file: readonly MutationWifi[], compte: string): MutationWifi[] =>
  file.filter((e) => e.compte === compte);

/**
 * The snapshot's tables with the queued changes laid over, in queue order: an upsert
 * replaces the record with the same id or comes first in its list, a delete removes it.
 * The given tables are not changed.
 */
export function superposerFile(
  tables: Readonly<Record<string, readonly ValeursFiche[]>>,
  file: readonly MutationWifi[],
): Record<string, ValeursFiche[]> {
  const resultat: Record<string, ValeursFiche[]> = {};
  for (const [table, fiches] of Object.entries(tables)) resultat[table] = [...fiches];
  for (const mutation of file) appliquerMutation(resultat, mutation);
  return resultat;
}

/** Lays one change over the tables in place (unknown tables are left alone). */
export function appliquerMutation(tables: Record<string, ValeursFiche[]>, mutation: MutationWifi): void {
  // the table named by a stored entry: "constructor" must read as unknown, not as Object
  const fiches = membrePropre(tables, mutation.table);
  if (!fiches) return;
  const id = idDe(mutation);
  const rang = fiches.findIndex((f) => f.id === id);
  if (mutation.type === 'delete') {
    if (rang >= 0) fiches.splice(rang, 1);
  } else if (mutation.record) {
    if (rang >= 0) fiches[rang] = mutation.record;
    else fiches.unshift(mutation.record);
  }
}
