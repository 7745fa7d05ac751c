// A signed-in collaborator: the bearer token, the account the server returned and the
// server's address. The token lives in the tab's session storage only, so a reload keeps
// the session and closing the tab ends it; it is the only credential the browser keeps.
import type { Compte } from '../../core/comptes';
import { ecrireStockage, lireStockage, supprimerStockage } from '../../core/stockage-navigateur';
import { structureSurDefauts, type Structure } from '../../core/structure';
import { deconnecterSession, type Appel } from './api';
import { finsSession } from './textes';

export const CLE_JETON_WIFI = 'velkor-wifi-secondary-token';

export const lireJeton = (): string => lireStockage('session', CLE_JETON_WIFI) ?? '';
export const garderJeton = (jeton: string): void => void ecrireStockage('session', CLE_JETON_WIFI, jeton);
export const oublierJeton = (): void => supprimerStockage('session', CLE_JETON_WIFI);

/**
 * What the data exchange works with once signed in: the token for its requests, the
 * account (its role decides what the screens allow), the server's address and the
 * organisation settings the server sent.
 */
export interface SessionCollaborateur {
  jeton: string;
  compte: Compte;
  adresseServeur: string;
  structure: Structure;
  /** The tables of the snapshot read at start-up, as received; absent after a fresh sign-in. */
  tables?: Record<string, unknown>;
}

/**
 * The account as the server sends it (without salt or hashes), in the shape the shell
 * reads; undefined when it lacks an id or an identifier, which the sign-in treats as no
 * account at all.
 */
export function compteDistant(brut: unknown): Compte | undefined {
  if (brut === null || typeof brut !== 'object' || Array.isArray(brut)) return undefined;
  const c = brut as Record<string, unknown>;
  if (typeof c.id !== 'string' || c.id === '' || typeof c.identifiant !== 'string' || c.identifiant === '') return undefined;
  const texte = (v: unknown, defaut = '') => (typeof v === 'string' ? v : defaut);
  return {
    ...c,
    id: c.id,
    identifiant: c.identifiant,
    nom_affiche: texte(c.nom_affiche, texte(c.nom_complet, c.identifiant)),
    nom_complet: texte(c.nom_complet, c.identifiant),
    role: texte(c.role, 'operateur'),
    sel_hex: '',
    pin_hash_hex: '',
    actif: true,
    cree_le: texte(c.cree_le),
  };
}

export function ouvrirSessionCollaborateur(
  jeton: string,
  compte: Compte,
  structure: unknown,
  tables?: Record<string, unknown>,
): SessionCollaborateur {
  return {
    jeton,
    compte,
    adresseServeur: globalThis.location?.origin ?? '',
    structure: structureSurDefauts(structure),
    ...(tables ? { tables } : {}),
  };
}

/** Signing out: the token is forgotten at once, and the server told without waiting for it. */
export function deconnecterWifi(jeton: string): void {
  oublierJeton();
  if (jeton) void deconnecterSession(jeton);
}

export type Reprise = { ok: true; session: SessionCollaborateur } | { ok: false; message: string };

/**
 * Start-up with a token left in the tab (a reload): one snapshot read decides. A refusal,
 * or a server out of reach, ends the session — the token is forgotten and the reason given.
 */
export async function reprendreSession(jeton: string, lire: (jeton: string) => Promise<Appel>): Promise<Reprise> {
  const appel = await lire(jeton);
  const compte = appel.joint && appel.ok ? compteDistant(appel.corps.compte) : undefined;
  if (appel.joint && compte) {
    const tables = appel.corps.tables;
    const lues =
      tables !== null && typeof tables === 'object' && !Array.isArray(tables) ? (tables as Record<string, unknown>) : undefined;
    return { ok: true, session: ouvrirSessionCollaborateur(jeton, compte, appel.corps.structure, lues) };
  }
  oublierJeton();
  if (!appel.joint) return { ok: false, message: finsSession.reseauInaccessible };
  return { ok: false, message: typeof appel.corps.erreur === 'string' ? appel.corps.erreur : '' };
}
