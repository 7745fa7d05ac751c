// The sharing server's host commands as the Wi-Fi control uses them: each result read
// defensively (a status that cannot be read is the default status, a batch that cannot be
// read has nothing in it). Without the host bridge there is no server: the status is the
// default, a pull is empty and a publication does nothing.

import { hoteDisponible, invoquer } from '../../hote/hote';
import { ETAT_WIFI_PAR_DEFAUT, type EtatServeurWifi, type SessionWifi } from './controle';
import { estObjet } from '../../core/objet';

/** The port asked for at every start; the host may take another one when it is busy. */
export const PORT_WIFI = 47820;

/** A command's result: the host answers JSON values, or the JSON text of one. */
function valeurJson(resultat: unknown): unknown {
  if (typeof resultat !== 'string') return resultat;
  try {
    return JSON.parse(resultat) as unknown;
  } catch {
    return undefined;
  }
}

const texte = (valeur: unknown, parDefaut = '') => (typeof valeur === 'string' ? valeur : parDefaut);
const nombre = (valeur: unknown, parDefaut: number) =>
  typeof valeur === 'number' && Number.isFinite(valeur) ? valeur : parDefaut;

function lireSession(valeur: unknown): SessionWifi | null {
  if (!estObjet(valeur) || typeof valeur.token !== 'string') return null;
  return {
    token: valeur.token,
    identifiant: texte(valeur.identifiant),
    nom_complet: texte(valeur.nom_complet),
    role: texte(valeur.role),
    device_label: texte(valeur.device_label),
    derniere_activite_ms: nombre(valeur.derniere_activite_ms, 0),
  };
}

export function lireSessions(valeur: unknown): SessionWifi[] | undefined {
  if (!Array.isArray(valeur)) return undefined;
  return valeur.map(lireSession).filter((s): s is SessionWifi => s !== null);
}

/** The status the host reports, over the defaults member by member. */
export function lireEtatWifi(resultat: unknown): EtatServeurWifi {
  const valeur = valeurJson(resultat);
  if (!estObjet(valeur)) return { ...ETAT_WIFI_PAR_DEFAUT, sessions: [] };
  const d = ETAT_WIFI_PAR_DEFAUT;
  return {
    actif: typeof valeur.actif === 'boolean' ? valeur.actif : d.actif,
    ip: texte(valeur.ip, d.ip),
    port: nombre(valeur.port, d.port),
    url_base: texte(valeur.url_base, d.url_base),
    sessions: lireSessions(valeur.sessions) ?? [],
    revision: nombre(valeur.revision, d.revision),
  };
}

export async function etatServeurWifi(): Promise<EtatServeurWifi> {
  if (!hoteDisponible()) return lireEtatWifi(undefined);
  try {
    return lireEtatWifi(await invoquer('etat_serveur_wifi', {}));
  } catch {
    return lireEtatWifi(undefined);
  }
}

/**
 * Starts the server with the snapshot, on `portPrefere` when it is free, else in the usual
 * order from PORT_WIFI; fails with the host's text (ErreurHote).
 */
export async function demarrerServeurWifi(snapshot: readonly string[], portPrefere: number | null): Promise<EtatServeurWifi> {
  const args = { port: PORT_WIFI, ...(portPrefere === null ? {} : { portPrefere }), snapshotJson: snapshot };
  return lireEtatWifi(await invoquer('demarrer_serveur_wifi', args));
}

export async function arreterServeurWifi(): Promise<void> {
  await invoquer('arreter_serveur_wifi', {});
}

export async function publierSnapshotWifi(snapshot: readonly string[]): Promise<void> {
  if (!hoteDisponible()) return;
  await invoquer('maj_snapshot_wifi', { snapshotJson: snapshot });
}

/** One pull, its members read as the cycle uses them. */
export interface LotTire {
  mutations: unknown[];
  sessions?: SessionWifi[];
  revision?: number;
  comptes_maj?: unknown[];
  invitations_maj?: unknown[];
}

export function lireLotTire(resultat: unknown): LotTire {
  const valeur = valeurJson(resultat);
  if (!estObjet(valeur)) return { mutations: [] };
  return {
    mutations: Array.isArray(valeur.mutations) ? valeur.mutations : [],
    sessions: lireSessions(valeur.sessions),
    revision: typeof valeur.revision === 'number' && Number.isFinite(valeur.revision) ? valeur.revision : undefined,
    comptes_maj: Array.isArray(valeur.comptes_maj) ? valeur.comptes_maj : undefined,
    invitations_maj: Array.isArray(valeur.invitations_maj) ? valeur.invitations_maj : undefined,
  };
}

export async function tirerMutationsWifi(): Promise<LotTire> {
  if (!hoteDisponible()) return { mutations: [] };
  return lireLotTire(await invoquer('tirer_mutations_wifi', {}));
}

export async function revoquerSessionWifi(token: string): Promise<void> {
  await invoquer('revoquer_session_wifi', { token });
}
