// Invitation codes, records, validity and the message sent to a new collaborator. All
// pure except `partagerWhatsApp`, which opens a link.

import { lienWhatsApp } from '../core/adresses-externes';
import type { Invitation } from '../core/equipe';
import { isoDepuisMs, maintenantMs as horloge } from '../core/horloge';
import { ouvrirLienExterne } from '../hote/liens';
import { lignesMessageInvitation as L, raisonsInvitation } from './textes';

export const DUREE_INVITATION_MS = 900_000;
export const MAX_INVITATIONS = 30;
export const CHEMIN_REJOINDRE = '/rejoindre-equipe?invite=';

/** Six decimal digits from one cryptographic 32-bit draw; not compared with codes in use. */
export function genererCodeInvitation(): string {
  const [tirage = 0] = globalThis.crypto.getRandomValues(new Uint32Array(1));
  return String(tirage % 1_000_000).padStart(6, '0');
}

export function lienInvitation(base: string, code: string): string {
  return `${base.replace(/\/+$/, '')}${CHEMIN_REJOINDRE}${code}`;
}

/**
 * A new invitation. `baseUrl` is the running sharing server's address; null while sharing
 * is off, when no address could open on a phone: the record then has no link
 * (`lien_local` empty) until sharing starts (see `relierInvitations`).
 */
export function creerInvitation(
  collaborateur_id: string,
  identifiant: string,
  nom_complet: string,
  telephone_whatsapp: string,
  baseUrl: string | null,
  maintenantMs: number = horloge(),
): Invitation {
  const code = genererCodeInvitation();
  const expire_le_ms = maintenantMs + DUREE_INVITATION_MS;
  return {
    code,
    collaborateur_id,
    identifiant,
    nom_complet,
    telephone_whatsapp,
    lien_local: baseUrl === null ? '' : lienInvitation(baseUrl, code),
    cree_le: isoDepuisMs(maintenantMs),
    expire_le: isoDepuisMs(expire_le_ms),
    expire_le_ms,
    statut: 'active',
  };
}

/** The new record first, then the list, cut to the 30 newest. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, MAX_INVITATIONS);
}

// The expiry instant is read from `expire_le`; a record whose text cannot be read (a
// damaged list from elsewhere) falls back on `expire_le_ms`, and one with neither is
// treated as expired rather than valid for ever.
function instantExpiration(invitation: Invitation): number {
  const lu = Date.parse(String(invitation.expire_le ?? ''));
  if (Number.isFinite(lu)) return lu;
  return typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)
    ? invitation.expire_le_ms
    : Number.NEGATIVE_INFINITY;
}

export type VerdictInvitation = { valide: true } | { valide: false; raison: string };

/** Status first, then time (still valid at the expiry instant itself), then the code. */
export function verifierInvitation(invitation: Invitation, codeSaisi: string, maintenantMs: number): VerdictInvitation {
  if (invitation.statut === 'annulee') return { valide: false, raison: raisonsInvitation.annulee };
  if (invitation.statut === 'consommee') return { valide: false, raison: raisonsInvitation.consommee };
  if (maintenantMs > instantExpiration(invitation)) return { valide: false, raison: raisonsInvitation.expiree };
  if (invitation.code !== codeSaisi.trim()) return { valide: false, raison: raisonsInvitation.incorrecte };
  return { valide: true };
}

/**
 * The list with the link of every invitation still usable (active, not expired) made on
 * the server now running at `base`: those created while sharing was off have none, and
 * one made on an earlier run may point at an address that no longer answers. Null when
 * every link is already right (nothing to write).
 */
export function relierInvitations(liste: readonly Invitation[], base: string, maintenantMs: number): Invitation[] | null {
  let change = false;
  const reliee = liste.map((invitation) => {
    if (!verifierInvitation(invitation, invitation.code, maintenantMs).valide) return invitation;
    const lien = lienInvitation(base, invitation.code);
    if (invitation.lien_local === lien) return invitation;
    change = true;
    return { ...invitation, lien_local: lien };
  });
  return change ? reliee : null;
}

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** Local time of an instant, "HH:MM" or with `secondes` "HH:MM:SS". */
export function heureLocale(ms: number, secondes = false): string {
  if (!Number.isFinite(ms)) return secondes ? '--:--:--' : '--:--';
  const date = new Date(ms);
  const heure = `${deuxChiffres(date.getHours())}:${deuxChiffres(date.getMinutes())}`;
  return secondes ? `${heure}:${deuxChiffres(date.getSeconds())}` : heure;
}

export function messageInvitation(nomApp: string, invitation: Invitation, nomWifi: string, nomProprietaire: string): string {
  return [
    L.titre,
    '',
    L.bonjour(invitation.nom_complet),
    '',
    L.pret(nomApp),
    '',
    L.etapeWifi,
    L.connectez(nomWifi.trim() === '' ? L.wifiSansNom : nomWifi),
    '',
    L.etapeLien,
    invitation.lien_local,
    L.code(invitation.code),
    L.valable(heureLocale(instantExpiration(invitation))),
    '',
    L.etapeCompte,
    L.connexion(invitation.identifiant),
    '',
    L.expiree(nomProprietaire),
  ].join('\n');
}

/**
 * Opens WhatsApp with the text, addressed to the number's digits. A number without any
 * digit opens WhatsApp's own share, where the user picks the recipient: an invitation is
 * never sent to a number the owner did not type.
 */
export function partagerWhatsApp(texte: string, numero: string): Promise<void> {
  return ouvrirLienExterne(lienWhatsApp(numero, texte));
}
