// What the team screen and the shell see of the Wi-Fi sharing server: its status as the
// host reports it, and the actions on it. The control itself (host commands, snapshot,
// the pull-apply-publish cycle) lives beside this file; the screen only calls these.

export interface SessionWifi {
  token: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  device_label: string;
  derniere_activite_ms: number;
}

export interface EtatServeurWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
}

export const ETAT_WIFI_PAR_DEFAUT: EtatServeurWifi = {
  actif: false,
  ip: '127.0.0.1',
  port: 47820,
  url_base: '',
  sessions: [],
  revision: 0,
};

/** A publication's outcome: the server holds the snapshot, or the host's reason it does not. */
export type ResultatPublication = { ok: true } | { ok: false; erreur: string };

export interface ControleWifi {
  etat: EtatServeurWifi;
  /** The desktop window's host bridge is there (sharing is possible). */
  hoteDisponible: boolean;
  /**
   * The server card's message line when the last cycle's publication failed (the cycle
   * keeps running); null while publications succeed.
   */
  erreurPublication: string | null;
  /** Bumped whenever a cycle wrote accounts or invitations pulled from the server: reload them. */
  revisionEquipe: number;
  /**
   * The port the server ran on last time, when this run had to take another one (the
   * phones must open the new address); null otherwise.
   */
  portPrecedent: number | null;
  /** Starts or stops the server; resolves to the message to show. */
  basculer(): Promise<string>;
  /** Revokes one connected device; the message to show, or null when the host refused (no message). */
  revoquerAppareil(session: SessionWifi): Promise<string | null>;
  /**
   * Pulls what the server changed, then builds and publishes a snapshot, after any running
   * cycle; resolves once the server holds it, or with the reason it could not. Does
   * nothing when stopped.
   */
  publier(): Promise<ResultatPublication>;
  /** Runs one cycle now (dropped when one is running). Does nothing when stopped. */
  synchroniser(): Promise<void>;
}
