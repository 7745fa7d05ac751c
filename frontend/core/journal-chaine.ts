// The audit journal's hash chain, as pure functions.
//
// Entry: id (UUID v4), horodatage (ISO UTC with ms), utilisateur, action, cible, details,
// hash_precedent (previous entry's hash_courant, or 64 "0" for the first), hash_courant
// (SHA-256 in lower-case hex of the six values hash_precedent|horodatage|utilisateur|
// action|cible|details joined by "|", UTF-8). Chain order is horodatage order, ties
// by id. Invariant kept by the append: every horodatage is at least 1 ms later than the
// previous entry's, so the chain order is the order in which entries were appended.
//
// SHA-256 comes from @noble/hashes because it is synchronous: the digest is computed
// inside the read-write transaction that also stores the record, where awaiting Web
// Crypto would let the transaction commit half-done.

import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import { isoDepuisMs } from './horloge';

export const HASH_INITIAL = '0'.repeat(64);

export const ACTIONS_JOURNAL = [
  'INITIALISATION',
  'CREATION',
  'MODIFICATION',
  'SUPPRESSION_GROUPEE',
  'GENERATION_EXEMPLES',
  'EFFACEMENT_EXEMPLES',
  'RESTAURATION_SAUVEGARDE',
  'SYNC_TOMBSTONES',
  'CONFLIT_RESOLU_LOCAL',
  'CONFLIT_RESOLU_DISTANT',
  'MAJ_PARAMETRES',
  'DEMARRAGE_WIFI_LOCAL',
  'ARRET_WIFI_LOCAL',
  'AJOUT_COLLABORATEUR',
  'REVOCATION_COLLAB',
  'REACTIVATION_COLLAB',
  'REVOCATION_APPAREIL_WIFI',
  'INVITATION_VALIDEE',
  // a change pulled from the sharing server that names a table this device does not have
  'MUTATION_WIFI_ECARTEE',
] as const;
export type ActionJournal = (typeof ACTIONS_JOURNAL)[number];

// The user journalled when no account is signed in, and for a collaborator's change that
// names nobody.
export const UTILISATEUR_PROPRIETAIRE = 'proprietaire';
export const UTILISATEUR_COLLAB_WIFI = 'collab_wifi';

export interface EntreeJournal {
  id: string;
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
}

export interface ResultatVerification {
  intact: boolean;
  total: number;
  anomalieIndex?: number;
}

// A value's text form in the digest; a number enters as its decimal digits.
const enTexte = (valeur: unknown): string => (valeur == null ? '' : String(valeur));

type Champ = keyof EntreeJournal;
const CHAMPS_EMPREINTE: readonly Champ[] = ['hash_precedent', 'horodatage', 'utilisateur', 'action', 'cible', 'details'];

export function texteEmpreinte(entree: Partial<Record<Champ, unknown>>): string {
  return CHAMPS_EMPREINTE.map((champ) => enTexte(entree[champ])).join('|');
}

const CHAMPS_ENTREE: readonly Champ[] = [
  'id',
  'horodatage',
  'utilisateur',
  'action',
  'cible',
  'details',
  'hash_precedent',
  'hash_courant',
];

// An entry as the audit screen can always show it: every field as text, a missing one
// empty (a damaged entry is still listed, and verification reports it).
export function normaliserEntree(valeur: unknown): EntreeJournal {
  const champs = (typeof valeur === 'object' && valeur !== null ? valeur : {}) as Partial<Record<Champ, unknown>>;
  return Object.fromEntries(CHAMPS_ENTREE.map((champ) => [champ, enTexte(champs[champ])])) as unknown as EntreeJournal;
}

export function empreinte(texte: string): string {
  return bytesToHex(sha256(utf8ToBytes(texte)));
}

// The instant of a new entry: now, or 1 ms after the last entry when the clock has not
// moved past it (same millisecond, or a clock set back).
export function horodatageSuivant(maintenant: number, dernier: unknown): string {
  const precedent = typeof dernier === 'string' ? Date.parse(dernier) : Number.NaN;
  return isoDepuisMs(Number.isFinite(precedent) ? Math.max(maintenant, precedent + 1) : maintenant);
}

type ComparerCles = (a: unknown, b: unknown) => number;

// Puts entries read in key order into chain order, as the horodatage index would give
// them: by horodatage then id, in IndexedDB key order; an entry whose horodatage is not a
// valid key is not in that index and is left out. Sorting in memory is cheaper than
// reading through the index, which fetches every entry by a second lookup. Texts compare
// by code units as IndexedDB does; any other key goes to `comparerCles` (indexedDB.cmp),
// which throws for a value that is not a key.
export function ordreChaine(entrees: readonly unknown[], comparerCles: ComparerCles): Partial<EntreeJournal>[] {
  const comparer: ComparerCles = (a, b) =>
    typeof a === 'string' && typeof b === 'string' ? (a < b ? -1 : a > b ? 1 : 0) : comparerCles(a, b);
  const estCle = (valeur: unknown) => {
    if (typeof valeur === 'string') return true;
    try {
      comparerCles(valeur, valeur);
      return true;
    } catch {
      return false;
    }
  };
  return entrees
    .filter(
      (e): e is Partial<EntreeJournal> => typeof e === 'object' && e !== null && estCle((e as Partial<EntreeJournal>).horodatage),
    )
    .sort((a, b) => comparer(a.horodatage, b.horodatage) || comparer(a.id, b.id));
}

// Walks entries given in chain order and stops at the first that does not follow from
// its predecessor or whose digest does not match its content.
export function verifierChaine(entrees: readonly unknown[]): ResultatVerification {
  let attendu = HASH_INITIAL;
  for (let i = 0; i < entrees.length; i++) {
    const entree = entrees[i];
    const lisible = typeof entree === 'object' && entree !== null;
    const champs = (lisible ? entree : {}) as Partial<Record<Champ, unknown>>;
    if (!lisible || champs.hash_precedent !== attendu || empreinte(texteEmpreinte(champs)) !== champs.hash_courant) {
      return { intact: false, total: entrees.length, anomalieIndex: i };
    }
    attendu = champs.hash_courant;
  }
  return { intact: true, total: entrees.length };
}
