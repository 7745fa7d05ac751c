import { useMemo } from 'react';
import type { Structure } from '../core/structure';
import { formaterNote } from './affichage';
import { calculerResultats, type Resultats } from './calcul';
import { lireRegles } from './regles';
import { textesResultats as T } from './textes';
import { useDonneesResultats, type SourceLecture } from './useDonneesResultats';

// The current semester's average as the results screen computes it, for the dashboard:
// the last semester of the course (cycles, years and semesters in their order) that has
// an average. Nothing while there is none.

export function semestreCourant(resultats: Resultats): { libelle: string; moyenne: number } | null {
  let courant: { libelle: string; moyenne: number } | null = null;
  for (const cycle of resultats.cycles)
    for (const annee of cycle.annees)
      for (const periode of annee.periodes)
        if (periode.moyenne !== null) courant = { libelle: periode.libelle, moyenne: periode.moyenne };
  return courant;
}

export function MoyenneCourante({ source, structure, cle }: { source: SourceLecture; structure: Structure; cle?: unknown }) {
  const { donnees } = useDonneesResultats(source, cle);
  const regles = useMemo(() => lireRegles(structure), [structure]);
  const courant = useMemo(() => (donnees ? semestreCourant(calculerResultats(donnees, regles)) : null), [donnees, regles]);
  if (!courant) return null;
  return <p className="velkor-moyenne-courante">{T.moyenneCourante(courant.libelle, formaterNote(courant.moyenne))}</p>;
}
