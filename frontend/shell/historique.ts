// The navigation history: the places the user came from, most recent last, at most 40.
// It lives in memory only; a reload starts with an empty history.
import type { IdEcran } from './ecrans';

export interface Lieu {
  ecran: IdEcran;
  moduleId?: string;
}

export const TAILLE_HISTORIQUE = 40;

export function memeLieu(a: Lieu, b: Lieu): boolean {
  return a.ecran === b.ecran && (a.moduleId ?? '') === (b.moduleId ?? '');
}

/** Moving from `depuis` to `vers` remembers `depuis`, unless both are the same place. */
export function empiler(historique: readonly Lieu[], depuis: Lieu, vers: Lieu): Lieu[] {
  if (memeLieu(depuis, vers)) return [...historique];
  return [...historique, { ...depuis }].slice(-TAILLE_HISTORIQUE);
}

/**
 * The place a back request leads to from `courant`: the last remembered place, else the
 * dashboard when elsewhere; none on the dashboard with an empty history.
 */
export function depiler(historique: readonly Lieu[], courant: Lieu): { historique: Lieu[]; precedent?: Lieu } {
  const precedent = historique.at(-1);
  if (precedent) return { historique: historique.slice(0, -1), precedent };
  if (courant.ecran !== 'accueil') return { historique: [], precedent: { ecran: 'accueil' } };
  return { historique: [] };
}
