// The creation form's fields and their rules, apart from the component.
import type { RoleCollaborateur } from '../core/equipe';
import { LONGUEUR_MAX_IDENTIFIANT_OCTETS, octetsUtf8 } from '../core/limites-wifi';
import { paysParCode } from '../core/pays';
import type { Structure } from '../core/structure';
import { textesCreation } from './textes';

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: RoleCollaborateur;
  whatsapp: string;
  nomWifi: string;
}

export const LONGUEUR_PIN = 6;
export const LONGUEUR_MIN_MOT_DE_PASSE = 6;

/**
 * Empty fields, the operator's role, the organisation country's dialling code and a
 * space (an unknown or missing country gives the default country's), the default network name.
 */
export function saisieInitiale(structure: Pick<Structure, 'paysCode'>): SaisieCollaborateur {
  return {
    nomComplet: '',
    identifiant: '',
    motDePasse: '',
    pin: '',
    role: 'operateur',
    whatsapp: `${paysParCode(structure.paysCode).indicatif} `,
    nomWifi: textesCreation.nomWifiDefaut,
  };
}

/** What a six-digit field keeps of what is typed or pasted: digits only, six at most. */
export function chiffresSeulement(texte: string, maximum = LONGUEUR_PIN): string {
  return texte.replace(/\D/g, '').slice(0, maximum);
}

/** Name and identifier not blank, password of 6 characters or more (not trimmed), PIN of exactly 6 digits. */
export function saisieComplete(saisie: SaisieCollaborateur): boolean {
  return (
    saisie.nomComplet.trim() !== '' &&
    saisie.identifiant.trim() !== '' &&
    saisie.motDePasse.length >= LONGUEUR_MIN_MOT_DE_PASSE &&
    new RegExp(`^\\d{${LONGUEUR_PIN}}$`).test(saisie.pin)
  );
}

/** The identifier as it is stored and typed at sign-in: trimmed and lower-cased. */
export const identifiantStocke = (saisi: string): string => saisi.trim().toLowerCase();

/**
 * Whether the sharing server would refuse this stored identifier at sign-in: it counts
 * its bytes of UTF-8 (an accented letter counts 2), so an account created with it could
 * never sign in.
 */
export const identifiantTropLong = (identifiant: string): boolean => octetsUtf8(identifiant) > LONGUEUR_MAX_IDENTIFIANT_OCTETS;

/** The fields emptied once an account is created; role, number and network name stay. */
export function saisieApresCreation(saisie: SaisieCollaborateur): SaisieCollaborateur {
  return { ...saisie, nomComplet: '', identifiant: '', motDePasse: '', pin: '' };
}
