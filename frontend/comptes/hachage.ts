// Credential hashing shared by the owner's lock screen, the team screen and the
// collaborator's sign-in: PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes, salted with
// the bytes that `sel_hex` encodes, 600 000 iterations, 32 bytes written as 64
// lower-case hexadecimal characters.
//
// The desktop page is a secure context and uses Web Crypto. A collaborator's phone
// reaches the sharing server over plain HTTP, where `crypto.subtle` does not exist: there
// the same derivation runs in pure JavaScript inside a Worker, so that 600 000
// iterations never freeze the page. Both give the same bytes.

import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { octetsAleatoires } from '../core/aleatoire';
import { deriverPbkdf2 } from './pbkdf2-pur';

export const ITERATIONS_PBKDF2 = 600_000;
const OCTETS_SEL = 16;
const OCTETS_EMPREINTE = 32;

export function nouveauSel(): string {
  return bytesToHex(octetsAleatoires(OCTETS_SEL));
}

const SEL_HEX = /^(?:[0-9a-fA-F]{2})*$/;
const EMPREINTE_HEX = new RegExp(`^[0-9a-f]{${OCTETS_EMPREINTE * 2}}$`);

/**
 * Whether an account's stored salt and PIN hash can be checked at all: a salt of
 * hexadecimal bytes and a hash of 64 lower-case hexadecimal characters. A stored account
 * whose fields are missing or damaged fails this, whatever PIN is typed.
 */
export function credentielsLisibles(selHex: unknown, empreinteHex: unknown): boolean {
  const selLisible = typeof selHex === 'string' && selHex !== '' && SEL_HEX.test(selHex);
  return selLisible && typeof empreinteHex === 'string' && EMPREINTE_HEX.test(empreinteHex);
}

function selEnOctets(selHex: string): Uint8Array {
  if (!SEL_HEX.test(selHex)) throw new Error('Sel invalide : texte hexadécimal attendu.');
  return hexToBytes(selHex.toLowerCase());
}

async function hacherAvecWebCrypto(subtle: SubtleCrypto, secret: string, sel: Uint8Array, iterations: number): Promise<string> {
  const cle = await subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel as BufferSource, iterations },
    cle,
    OCTETS_EMPREINTE * 8,
  );
  return bytesToHex(new Uint8Array(bits));
}

interface ReponseTravailleur {
  empreinte?: string;
  erreur?: string;
}

function hacherDansUnTravailleur(secret: string, selHex: string, iterations: number): Promise<string> {
  return new Promise((resoudre, rejeter) => {
    const travailleur = new Worker(new URL('./hachage.worker.ts', import.meta.url), { type: 'module' });
    travailleur.onmessage = (evenement: MessageEvent<ReponseTravailleur>) => {
      travailleur.terminate();
      if (evenement.data.empreinte) resoudre(evenement.data.empreinte);
      else rejeter(new Error(evenement.data.erreur ?? 'Calcul de l’empreinte impossible.'));
    };
    travailleur.onerror = (evenement) => {
      travailleur.terminate();
      rejeter(new Error(evenement.message || 'Calcul de l’empreinte impossible.'));
    };
    travailleur.postMessage({ secret, selHex, iterations });
  });
}

/** The pure-JavaScript path alone (what a non-secure page uses), for comparison and tests. */
export async function hacherSecretSansWebCrypto(secret: string, selHex: string, iterations = ITERATIONS_PBKDF2): Promise<string> {
  const sel = selEnOctets(selHex);
  if (typeof Worker !== 'undefined' && typeof window !== 'undefined') {
    return hacherDansUnTravailleur(secret, selHex, iterations);
  }
  return bytesToHex(await deriverPbkdf2(secret, sel, iterations, OCTETS_EMPREINTE));
}

export async function hacherSecret(secret: string, selHex: string, iterations = ITERATIONS_PBKDF2): Promise<string> {
  const sel = selEnOctets(selHex);
  const subtle = (globalThis as { crypto?: Crypto }).crypto?.subtle;
  if (subtle) return hacherAvecWebCrypto(subtle, secret, sel, iterations);
  return hacherSecretSansWebCrypto(secret, selHex, iterations);
}
