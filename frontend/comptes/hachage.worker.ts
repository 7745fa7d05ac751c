// Derives one credential hash off the page's thread (pages without Web Crypto).
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { deriverPbkdf2 } from './pbkdf2-pur';

interface Demande {
  secret: string;
  selHex: string;
  iterations: number;
}

self.onmessage = async (evenement: MessageEvent<Demande>) => {
  const { secret, selHex, iterations } = evenement.data;
  try {
    const empreinte = bytesToHex(await deriverPbkdf2(secret, hexToBytes(selHex.toLowerCase()), iterations, 32));
    self.postMessage({ empreinte });
  } catch (erreur) {
    self.postMessage({ erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
