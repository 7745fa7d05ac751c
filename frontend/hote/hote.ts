// The front end's only way to the desktop host. Every command, its arguments and its
// result type are listed in `CommandesHote`; callers get both from this map.
// Outside the desktop window (a collaborator's browser) `hoteDisponible()` is false and
// every caller takes its browser fallback.

export interface CommandesHote {
  enregistrer_fichier_local: {
    /**
     * `contenuBase64` may come in parts, put end to end by the host: a large file is
     * never joined into one string on the page (see pont-hote.js).
     */
    args: { dossierApp: string; nomFichier: string; contenuBase64: string | readonly string[]; ouvrirApres: boolean };
    resultat: string;
  };
  ouvrir_url_externe: { args: { url: string }; resultat: null };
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
