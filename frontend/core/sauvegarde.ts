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
import { estObjet } from './objet';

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
// The file is the text JSON.stringify(envelope, null, 2) gives, and what leaves this
// module is that text's base64 (what the file output takes). For 10 000 records the
// ciphertext is some 6 MB, its text some 50 MB and the base64 some 70 MB: going through an
// array of numbers, the generic serialiser and then a base64 encoder costs seconds and
// several times that memory. So the base64 is written straight from the bytes, a slice at
// a time, and the text itself never exists. The fixed members come from JSON.stringify
// itself, so the two cannot drift apart.
//
// Inside the data array every line is "    <n>,\n". Base64 takes the text 3 bytes at a
// time, so what a line gives depends only on the bytes left over from the lines before,
// and these are always the end of the previous line: nothing, "\n" or ",\n". For each of
// these three states and each byte value, a table holds the line's base64 and the state
// after it: the array is written one lookup and a short copy per byte.

const ASCII = (texte: string) => Uint8Array.from(texte, (c) => c.charCodeAt(0));
const ALPHABET_BASE64 = ASCII('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
// Two base64 characters for every 12 bits, as one 16-bit unit in the platform's byte
// order: output is written two characters at a time.
const PETIT_BOUTISTE = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;
const PAIRES_BASE64 = Uint16Array.from({ length: 4096 }, (_, x) => {
  const [a, b] = [ALPHABET_BASE64[x >> 6]!, ALPHABET_BASE64[x & 63]!];
  return PETIT_BOUTISTE ? a | (b << 8) : (a << 8) | b;
});

/** base64 of whole 3-byte groups of `source` from `debut` to `fin`, into `sortie` from unit `u`; the next unit. */
function encoderGroupes(source: Uint8Array, debut: number, fin: number, sortie: Uint16Array, u: number): number {
  const paires = PAIRES_BASE64;
  let j = u;
  for (let i = debut; i + 2 < fin; i += 3) {
    const n = (source[i]! << 16) | (source[i + 1]! << 8) | source[i + 2]!;
    sortie[j++] = paires[n >>> 12]!;
    sortie[j++] = paires[n & 4095]!;
  }
  return j;
}

const ligneOctet = (v: number) => ASCII(`    ${v},\n`);
// what is left over after a line: nothing, its "\n", or its ",\n"
const RESTES_LIGNE = [ASCII(''), ASCII('\n'), ASCII(',\n')];
// per (state, byte value): where its groups of 4 characters (one 32-bit unit each) start
// in one flat table, and the next state
const LIGNES_BASE64 = (() => {
  const debuts = new Uint32Array(3 * 256 + 1);
  const suivants = new Uint8Array(3 * 256);
  const parties: Uint16Array[] = [];
  for (let etat = 0; etat < 3; etat++) {
    for (let v = 0; v < 256; v++) {
      const ligne = ligneOctet(v);
      const texte = new Uint8Array(etat + ligne.length);
      texte.set(RESTES_LIGNE[etat]!);
      texte.set(ligne, etat);
      const partie = new Uint16Array(Math.floor(texte.length / 3) * 2);
      encoderGroupes(texte, 0, texte.length, partie, 0);
      const i = etat * 256 + v;
      parties.push(partie);
      debuts[i + 1] = debuts[i]! + partie.length / 2;
      suivants[i] = texte.length % 3;
    }
  }
  const paires = new Uint16Array(2 * debuts[3 * 256]!);
  parties.forEach((partie, i) => paires.set(partie, 2 * debuts[i]!));
  return { debuts, suivants, groupes: new Uint32Array(paires.buffer) };
})();

/** Characters of base64 per slice: 4 MB, a text the page makes in a few tens of milliseconds. */
export const CARACTERES_BASE64_PAR_TRANCHE = 2 ** 22;
// room past a slice's size for what one write may add (a frame part is some hundred bytes)
const MARGE_TRANCHE = 1024;

/**
 * The file's base64 (standard, padded; ASCII bytes) in slices of about `taille`
 * characters, each a buffer of its own that may be moved elsewhere. Put end to end, the
 * slices are the base64 of JSON.stringify(envelope, null, 2).
 */
export function* base64FichierSauvegarde(
  e: EnveloppeOctets,
  taille: number = CARACTERES_BASE64_PAR_TRANCHE,
): Generator<Uint8Array<ArrayBuffer>, void, void> {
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

  // the output seen as 16-bit units (two characters) and as 32-bit ones (a whole group)
  const limite = 2 * Math.max(1, Math.floor(taille / 4)); // in 16-bit units, whole groups
  const nouveauTampon = () => new Uint8Array(2 * limite + MARGE_TRANCHE);
  let tampon = nouveauTampon();
  let unites = new Uint16Array(tampon.buffer);
  let groupes = new Uint32Array(tampon.buffer);
  let u = 0;
  const tranche = () => {
    const pleine = tampon.subarray(0, 2 * u);
    tampon = nouveauTampon();
    unites = new Uint16Array(tampon.buffer);
    groupes = new Uint32Array(tampon.buffer);
    u = 0;
    return pleine;
  };
  // text bytes not yet encoded (fewer than 3)
  const reste = new Uint8Array(2 + MARGE_TRANCHE);
  let nReste = 0;
  function* texte(octets: Uint8Array) {
    reste.set(octets, nReste);
    const n = nReste + octets.length;
    u = encoderGroupes(reste, 0, n, unites, u);
    nReste = n % 3;
    reste.copyWithin(0, n - nReste, n);
    if (u >= limite) yield tranche();
  }

  const { debuts, suivants, groupes: lignes } = LIGNES_BASE64;
  for (const [i, morceau] of morceaux.entries()) {
    yield* texte(morceau);
    const octets = tableaux[i];
    if (!octets) continue;
    if (octets.length === 0) {
      yield* texte(ASCII('[]'));
      continue;
    }
    yield* texte(ASCII('[\n'));
    const dernier = octets.length - 1;
    // the first line by the general road, after which the bytes left over are a line's end
    if (dernier > 0) {
      yield* texte(ligneOctet(octets[0]!));
      let etat = nReste;
      let g = u >> 1; // whole groups so far: u is even between writes
      for (let j = 1; j < dernier; j++) {
        const k = etat * 256 + octets[j]!;
        for (let x = debuts[k]!, fin = debuts[k + 1]!; x < fin; x++) groupes[g++] = lignes[x]!;
        etat = suivants[k]!;
        if (2 * g >= limite) {
          u = 2 * g;
          yield tranche();
          g = 0;
        }
      }
      u = 2 * g;
      reste.set(RESTES_LIGNE[etat]!);
      nReste = etat;
    }
    yield* texte(ASCII(`    ${octets[dernier]}\n  ]`));
  }
  if (nReste > 0) {
    const n = (reste[0]! << 16) | (nReste === 2 ? reste[1]! << 8 : 0);
    const a = ALPHABET_BASE64;
    const fin = [a[n >>> 18]!, a[(n >>> 12) & 63]!, nReste === 2 ? a[(n >>> 6) & 63]! : 0x3d, 0x3d];
    const octets = tranche();
    const derniere = new Uint8Array(octets.length + 4);
    derniere.set(octets);
    derniere.set(fin, octets.length);
    yield derniere;
  } else if (u > 0) yield tranche();
}
