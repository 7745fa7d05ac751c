// The encrypted backup of the main device: what it holds, how it is encrypted and how its
// file is written and read back.
//
// Content (the plaintext): one object, members in this order: `application` (the package
// identifier), `exporte_le` (ISO UTC instant), `structure` (the organisation settings as
// the screen holds them), then one list per module under its `table`, in catalogue
// order, every record as stored. Accounts, journal, tombstones, invitations and training
// results are never part of it.
//
// File (the envelope): the JSON text of
//   { version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations,
//     sel: [16 bytes], iv: [12 bytes], donnees: [ciphertext then the 16-byte tag] }
// with two-space indentation (one array element per line), bytes written as numbers.
// Key: PBKDF2-HMAC-SHA-256 over the passphrase's UTF-8 bytes, salted with `sel`,
// `iterations` rounds, 256 bits; cipher: AES-256-GCM with `iv`, no additional data,
// 128-bit tag, over the UTF-8 bytes of the content's compact JSON. A student can decrypt
// their own file with any standard library (docs/sauvegarde.md).
//
// A file comes from outside: its members are checked before any work (an iteration
// count that would freeze the device, bytes that are not bytes) and every way it can be
// wrong ends as one `SauvegardeIllisible`, the same as a wrong passphrase: GCM cannot tell
// them apart, and saying which would help nobody but a guesser.

import { tablesModules } from './catalogue';
import { maintenantMs } from './horloge';
import { identiteApplication } from './identite';
import { octetsAleatoires } from './aleatoire';

export const ITERATIONS_SAUVEGARDE = 600_000;
/** Beyond this, deriving the key would hold the device for minutes: such a file is refused. */
export const ITERATIONS_MAX_SAUVEGARDE = 10_000_000;
export const LONGUEUR_MIN_PHRASE = 6;
export const OCTETS_SEL = 16;
export const OCTETS_IV = 12;
const OCTETS_ETIQUETTE = 16;

export const TYPE_MEDIA_SAUVEGARDE = 'application/json';

export type ContenuSauvegarde = Record<string, unknown>;

export interface EnveloppeSauvegarde {
  version: 1;
  algorithme: 'AES-256-GCM';
  kdf: 'PBKDF2-SHA-256';
  iterations: number;
  sel: number[];
  iv: number[];
  donnees: number[];
}

/** The envelope's variable part as bytes: what the large-file paths work on. */
export interface EnveloppeOctets {
  iterations: number;
  sel: Uint8Array<ArrayBuffer>;
  iv: Uint8Array<ArrayBuffer>;
  donnees: Uint8Array<ArrayBuffer>;
}

export class PhraseSauvegardeTropCourte extends Error {
  constructor() {
    super(`La phrase de sauvegarde doit contenir au moins ${LONGUEUR_MIN_PHRASE} caractères.`);
    this.name = 'PhraseSauvegardeTropCourte';
  }
}

/** A file that is no backup, a damaged one, or the wrong passphrase. */
export class SauvegardeIllisible extends Error {
  constructor(raison: string) {
    super(raison);
    this.name = 'SauvegardeIllisible';
  }
}

/** Characters as the user sees them: a letter outside the BMP is one, not two. */
export const longueurPhrase = (phrase: string): number => [...phrase].length;

export const phraseAcceptable = (phrase: string): boolean => longueurPhrase(phrase) >= LONGUEUR_MIN_PHRASE;

export function nomFichierSauvegarde(ms: number = maintenantMs()): string {
  return `sdx-sauvegarde-${ms}.velkor.json`;
}

/** The content in its fixed member order; a module missing from `fiches` gets an empty list. */
export function contenuSauvegarde(
  structure: unknown,
  fiches: Readonly<Record<string, readonly unknown[]>>,
  exporteLe: string,
): ContenuSauvegarde {
  const contenu: ContenuSauvegarde = {
    application: identiteApplication.identifiantPaquet,
    exporte_le: exporteLe,
    structure,
  };
  for (const table of tablesModules) contenu[table] = fiches[table] ?? [];
  return contenu;
}

// ---- cipher --------------------------------------------------------------------------

function subtil(): SubtleCrypto {
  const subtle = (globalThis as { crypto?: Crypto }).crypto?.subtle;
  if (!subtle) throw new Error('Web Crypto indisponible : la sauvegarde chiffrée exige un contexte sécurisé.');
  return subtle;
}

/** Whether this page can encrypt and decrypt backups (Web Crypto exists only in a secure context). */
export function sauvegardesDisponibles(): boolean {
  return (globalThis as { crypto?: Crypto }).crypto?.subtle !== undefined;
}

async function deriverCle(phrase: string, sel: Uint8Array<ArrayBuffer>, iterations: number): Promise<CryptoKey> {
  const subtle = subtil();
  const base = await subtle.importKey('raw', new TextEncoder().encode(phrase), 'PBKDF2', false, ['deriveKey']);
  return subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

function verifierIterationsExport(iterations: number): void {
  if (!Number.isSafeInteger(iterations) || iterations < 1 || iterations > ITERATIONS_MAX_SAUVEGARDE) {
    throw new RangeError(`Nombre d'itérations invalide : ${iterations}.`);
  }
}

/** Where a long encryption or decryption stands, for the screen's status line. */
export type EtapeChiffrement = 'derivation' | 'chiffrement' | 'dechiffrement';

/**
 * Encrypts the bytes `clair` gives. The key derivation starts first and runs while
 * `clair` is produced (reading the stores and writing the JSON), since Web Crypto derives
 * off this thread. A passphrase too short is refused before anything is derived.
 */
export async function chiffrerOctets(
  clair: () => Promise<Uint8Array<ArrayBuffer>> | Uint8Array<ArrayBuffer>,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  suivi: (etape: EtapeChiffrement) => void = () => undefined,
): Promise<EnveloppeOctets> {
  if (!phraseAcceptable(phrase)) throw new PhraseSauvegardeTropCourte();
  verifierIterationsExport(iterations);
  const sel = octetsAleatoires(OCTETS_SEL) as Uint8Array<ArrayBuffer>;
  const iv = octetsAleatoires(OCTETS_IV) as Uint8Array<ArrayBuffer>;
  suivi('derivation');
  const [cle, octets] = await Promise.all([deriverCle(phrase, sel, iterations), clair()]);
  suivi('chiffrement');
  const donnees = new Uint8Array(await subtil().encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, octets));
  return { iterations, sel, iv, donnees };
}

/** Decrypts a checked envelope; a wrong passphrase or damaged bytes give `SauvegardeIllisible`. */
export async function dechiffrerOctets(
  enveloppe: EnveloppeOctets,
  phrase: string,
  suivi: (etape: EtapeChiffrement) => void = () => undefined,
): Promise<Uint8Array<ArrayBuffer>> {
  suivi('derivation');
  const cle = await deriverCle(phrase, enveloppe.sel, enveloppe.iterations);
  suivi('dechiffrement');
  try {
    const clair = await subtil().decrypt({ name: 'AES-GCM', iv: enveloppe.iv, tagLength: 128 }, cle, enveloppe.donnees);
    return new Uint8Array(clair);
  } catch {
    throw new SauvegardeIllisible('Authentification AES-GCM refusée.');
  }
}

const texteCompact = (contenu: unknown): Uint8Array<ArrayBuffer> => new TextEncoder().encode(JSON.stringify(contenu));

/** The content as it is read back: UTF-8 strictly, then JSON. */
export function contenuDepuisOctets(clair: Uint8Array): unknown {
  try {
    return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(clair)) as unknown;
  } catch {
    throw new SauvegardeIllisible('Contenu déchiffré illisible.');
  }
}

/** The envelope object of `contenu` (fresh salt and IV each time). */
export async function chiffrerSauvegarde(
  contenu: unknown,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
): Promise<EnveloppeSauvegarde> {
  const e = await chiffrerOctets(() => texteCompact(contenu), phrase, iterations);
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations: e.iterations,
    sel: Array.from(e.sel),
    iv: Array.from(e.iv),
    donnees: Array.from(e.donnees),
  };
}

/** The content of an envelope (as parsed from its file); `SauvegardeIllisible` on any fault. */
export async function dechiffrerSauvegarde(enveloppe: unknown, phrase: string): Promise<unknown> {
  return contenuDepuisOctets(await dechiffrerOctets(enveloppeLisible(enveloppe), phrase));
}

// ---- the file, checked ---------------------------------------------------------------

const estObjet = (valeur: unknown): valeur is Record<string, unknown> =>
  typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);

function octetsDe(valeur: unknown, membre: string, longueur: (n: number) => boolean): Uint8Array<ArrayBuffer> {
  if (!Array.isArray(valeur) || !longueur(valeur.length)) throw new SauvegardeIllisible(`« ${membre} » invalide.`);
  const octets = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const v: unknown = valeur[i];
    // integers only: 1.5 or "7" would silently become other bytes in a typed array
    if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v > 255) {
      throw new SauvegardeIllisible(`« ${membre} » : octet invalide à la position ${i}.`);
    }
    octets[i] = v;
  }
  return octets;
}

/**
 * The envelope's parts, checked. `iterations` missing, null or 0 reads as 600 000 (files
 * of the first versions); `version`, `algorithme` and `kdf` are not read: only one
 * scheme has ever been written.
 */
export function enveloppeLisible(valeur: unknown): EnveloppeOctets {
  if (!estObjet(valeur)) throw new SauvegardeIllisible("Le fichier n'est pas un objet JSON.");
  const brut = valeur.iterations;
  const iterations = brut === undefined || brut === null || brut === 0 ? ITERATIONS_SAUVEGARDE : brut;
  if (typeof iterations !== 'number' || !Number.isInteger(iterations) || iterations < 1) {
    throw new SauvegardeIllisible('« iterations » invalide.');
  }
  if (iterations > ITERATIONS_MAX_SAUVEGARDE) throw new SauvegardeIllisible('« iterations » hors limites.');
  return {
    iterations,
    sel: octetsDe(valeur.sel, 'sel', (n) => n > 0),
    iv: octetsDe(valeur.iv, 'iv', (n) => n === OCTETS_IV),
    donnees: octetsDe(valeur.donnees, 'donnees', (n) => n >= OCTETS_ETIQUETTE),
  };
}

/** The envelope of a file's text; `SauvegardeIllisible` when it is not JSON or not an envelope. */
export function lireEnveloppe(texte: string): EnveloppeOctets {
  let valeur: unknown;
  try {
    valeur = JSON.parse(texte.replace(/^\ufeff/, ''));
  } catch {
    throw new SauvegardeIllisible("Le fichier n'est pas du JSON.");
  }
  return enveloppeLisible(valeur);
}

// ---- the file, written ---------------------------------------------------------------
//
// The file is the text JSON.stringify(envelope, null, 2) gives, but written straight
// from the bytes: for 10 000 records the ciphertext is some 6 MB, its text some 50 MB,
// and going through an array of numbers and the generic serialiser costs seconds and
// several times that memory. The fixed members come from JSON.stringify itself, so the
// two cannot drift apart.

const ASCII = (texte: string) => Uint8Array.from(texte, (c) => c.charCodeAt(0));
// "    <n>,\n" for every byte value: one array element's line inside a member
const LIGNES_OCTET = Array.from({ length: 256 }, (_, v) => ASCII(`    ${v},\n`));

function longueurTableau(octets: Uint8Array): number {
  if (octets.length === 0) return 2; // "[]"
  let n = 2 + 3 - 1; // "[\n", "  ]", no comma after the last element
  for (let i = 0; i < octets.length; i++) n += LIGNES_OCTET[octets[i]!]!.length;
  return n;
}

function ecrireTableau(sortie: Uint8Array, position: number, octets: Uint8Array): number {
  let p = position;
  sortie[p++] = 0x5b; // [
  if (octets.length === 0) {
    sortie[p++] = 0x5d;
    return p;
  }
  sortie[p++] = 0x0a;
  for (let i = 0; i < octets.length; i++) {
    const ligne = LIGNES_OCTET[octets[i]!]!;
    for (let j = 0; j < ligne.length; j++) sortie[p++] = ligne[j]!;
  }
  sortie[p - 2] = 0x0a; // the last element's comma gives way to its line break
  p--;
  for (const c of ASCII('  ]')) sortie[p++] = c;
  return p;
}

/** The file's bytes (ASCII): JSON.stringify(envelope, null, 2), byte for byte. */
export function octetsFichierSauvegarde(e: EnveloppeOctets): Uint8Array<ArrayBuffer> {
  const cadre: EnveloppeSauvegarde = {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations: e.iterations,
    sel: [],
    iv: [],
    donnees: [],
  };
  // the empty arrays are the only "[]" of the frame: it splits into the text around them
  const morceaux = JSON.stringify(cadre, null, 2).split('[]').map(ASCII);
  const tableaux = [e.sel, e.iv, e.donnees];
  const taille = morceaux.reduce((n, m) => n + m.length, 0) + tableaux.reduce((n, octets) => n + longueurTableau(octets), 0);
  const sortie = new Uint8Array(taille);
  let p = 0;
  morceaux.forEach((morceau, i) => {
    sortie.set(morceau, p);
    p += morceau.length;
    const tableau = tableaux[i];
    if (tableau) p = ecrireTableau(sortie, p, tableau);
  });
  return sortie;
}

const ALPHABET_BASE64 = ASCII('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');

/** Standard base64 (with padding) of `octets`, as ASCII bytes. */
export function base64Ascii(octets: Uint8Array): Uint8Array<ArrayBuffer> {
  const sortie = new Uint8Array(Math.ceil(octets.length / 3) * 4);
  const a = ALPHABET_BASE64;
  let p = 0;
  let i = 0;
  for (; i + 2 < octets.length; i += 3) {
    const n = (octets[i]! << 16) | (octets[i + 1]! << 8) | octets[i + 2]!;
    sortie[p++] = a[n >>> 18]!;
    sortie[p++] = a[(n >>> 12) & 63]!;
    sortie[p++] = a[(n >>> 6) & 63]!;
    sortie[p++] = a[n & 63]!;
  }
  const reste = octets.length - i;
  if (reste > 0) {
    const n = (octets[i]! << 16) | (reste === 2 ? octets[i + 1]! << 8 : 0);
    sortie[p++] = a[n >>> 18]!;
    sortie[p++] = a[(n >>> 12) & 63]!;
    sortie[p++] = reste === 2 ? a[(n >>> 6) & 63]! : 0x3d;
    sortie[p] = 0x3d; // "="
  }
  return sortie;
}
