// The front end's only way to the desktop host. Every command, its arguments and its
// result type are listed in `CommandesHote`; callers get both from this map.
// Outside the desktop window (a collaborator's browser) `hoteDisponible()` is false and
// every caller takes its browser fallback.

/** A JSON value as the bridge parses it. */
export type ValeurJson = string | number | boolean | null | object;

export interface CommandesHote {
  enregistrer_fichier_local: {
    /**
     * `contenuBase64` may come in parts, put end to end by the host: a large file is
     * never joined into one string on the page (see pont-hote.js). Parts still being
     * written go as they come (a part may be the base64's ASCII bytes); a failure of
     * their source sends no command.
     */
    args: {
      dossierApp: string;
      nomFichier: string;
      contenuBase64: string | readonly string[] | AsyncIterable<string | Uint8Array>;
      ouvrirApres: boolean;
    };
    resultat: string;
  };
  ouvrir_url_externe: { args: { url: string }; resultat: null };
  /**
   * The page setup of the next print: A4 in this orientation with this margin on every
   * side (the window's print operation does not read the page's own print rules).
   */
  preparer_impression: { args: { orientation: 'portrait' | 'landscape'; margeMm: number }; resultat: null };
  /**
   * A desktop notification of the application (a later one with the same `id` replaces
   * it); a click on it brings the window forward on the week screen. Each text non-empty,
   * one line for the title (200 characters at most), lines for the body (2000 at most).
   */
  afficher_rappel: { args: { id: string; titre: string; texte: string }; resultat: null };
  // The sharing server's commands: their results are JSON values (or their text), read
  // by the Wi-Fi control. A snapshot, megabytes long, may come in parts like a file.
  // `portPrefere`, when given, is tried before `port` and the ports after it (the port the
  // server ran on last time).
  demarrer_serveur_wifi: {
    args: { port: number; portPrefere?: number; snapshotJson: string | readonly string[] };
    resultat: ValeurJson;
  };
  arreter_serveur_wifi: { args: Record<string, never>; resultat: ValeurJson };
  etat_serveur_wifi: { args: Record<string, never>; resultat: ValeurJson };
  maj_snapshot_wifi: { args: { snapshotJson: string | readonly string[] }; resultat: ValeurJson };
  tirer_mutations_wifi: { args: Record<string, never>; resultat: ValeurJson };
  revoquer_session_wifi: { args: { token: string }; resultat: ValeurJson };
}

export type NomCommande = keyof CommandesHote;

interface PontHote {
  invoquer(commande: string, args: object): Promise<unknown>;
}

declare global {
  interface Window {
    __velkorHote?: PontHote;
  }
}

/** A command refused by the host, with the host's French text as its message. */
export class ErreurHote extends Error {
  constructor(
    readonly commande: NomCommande,
    message: string,
  ) {
    super(message);
    this.name = 'ErreurHote';
  }
}

export function hoteDisponible(): boolean {
  return typeof window !== 'undefined' && window.__velkorHote !== undefined;
}

export async function invoquer<K extends NomCommande>(
  commande: K,
  args: CommandesHote[K]['args'],
): Promise<CommandesHote[K]['resultat']> {
  const pont = typeof window !== 'undefined' ? window.__velkorHote : undefined;
  if (!pont) throw new ErreurHote(commande, "Commande indisponible hors de l'application de bureau");
  try {
    return (await pont.invoquer(commande, args)) as CommandesHote[K]['resultat'];
  } catch (erreur) {
    throw new ErreurHote(commande, erreur instanceof Error ? erreur.message : String(erreur));
  }
}
