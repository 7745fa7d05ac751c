// Signing in on the main device: the owner's creation at first start, unlocking with a
// PIN, and the session key that keeps a reload of the page signed in. Closing the window
// ends session storage, so the next start always asks for the PIN.
import { enregistrerProprietaire, lireComptes, type Compte } from '../core/comptes';
import { lireStockage, ecrireStockage, supprimerStockage } from '../core/stockage-navigateur';
import { structureInitiale, type SaisieAssistant } from '../core/structure';
import { credentielsLisibles, hacherSecret, nouveauSel } from './hachage';
import { messagesVerrou } from './textes';

export const CLE_SESSION = 'velkor-session-uid';

export const PIN_VALIDE = /^\d{6}$/;

export function compteDeSession(comptes: readonly Compte[]): Compte | undefined {
  const id = lireStockage('session', CLE_SESSION);
  if (!id) return undefined;
  return comptes.find((c) => c.id === id && c.actif === true);
}

export function ouvrirSession(compte: Compte): void {
  ecrireStockage('session', CLE_SESSION, compte.id);
}

export function fermerSession(): void {
  supprimerStockage('session', CLE_SESSION);
}

export async function creerProprietaire(identifiant: string, pin: string, saisie: SaisieAssistant): Promise<Compte> {
  const selHex = nouveauSel();
  const pinHashHex = await hacherSecret(pin, selHex);
  const compte = await enregistrerProprietaire({ identifiant, selHex, pinHashHex, structure: structureInitiale(saisie) });
  ouvrirSession(compte);
  return compte;
}

export type ResultatDeverrouillage = { ok: true; compte: Compte } | { ok: false; message: string; viderPin: boolean };

export async function deverrouiller(identifiantSaisi: string, pin: string): Promise<ResultatDeverrouillage> {
  const identifiant = identifiantSaisi.trim().toLowerCase();
  if (!identifiant) return { ok: false, message: messagesVerrou.identifiantVide, viderPin: false };
  if (!PIN_VALIDE.test(pin)) return { ok: false, message: messagesVerrou.pinIncomplet, viderPin: false };
  const compte = (await lireComptes()).find((c) => String(c.identifiant).toLowerCase() === identifiant);
  if (!compte) return { ok: false, message: messagesVerrou.identifiantInconnu, viderPin: false };
  if (compte.actif !== true) return { ok: false, message: messagesVerrou.compteRevoque, viderPin: false };
  // No PIN can match a missing or damaged hash: saying "wrong PIN" would send the user
  // retrying a right one. The PIN typed stays, it was not found wrong.
  if (!credentielsLisibles(compte.sel_hex, compte.pin_hash_hex)) {
    return { ok: false, message: messagesVerrou.compteEndommage, viderPin: false };
  }
  const empreinte = await hacherSecret(pin, compte.sel_hex);
  if (empreinte !== compte.pin_hash_hex) return { ok: false, message: messagesVerrou.pinIncorrect, viderPin: true };
  ouvrirSession(compte);
  return { ok: true, compte };
}
