// PBKDF2-HMAC-SHA-256 in pure JavaScript, for pages without Web Crypto. The async form
// hands control back to the event loop now and then, so even outside a Worker a long
// derivation does not block the page in one piece.
import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';

export function deriverPbkdf2(secret: string, sel: Uint8Array, iterations: number, octets: number): Promise<Uint8Array> {
  return pbkdf2Async(sha256, new TextEncoder().encode(secret), sel, { c: iterations, dkLen: octets, asyncTick: 10 });
}
