import { useMemo } from 'react';
import type { Structure } from '../core/structure';
import { formaterNote, texteCredits } from './affichage';
import { calculerResultats } from './calcul';
import { lireRegles } from './regles';
import { textesResultats as T } from './textes';
import { useDonneesResultats, type SourceLecture } from './useDonneesResultats';

// The dashboard's card: credits acquired out of the cycles' totals, from the stored marks.
// `cle` changes when the dashboard counts its records again, and the card reads again.

export function CarteCredits({ source, structure, cle }: { source: SourceLecture; structure: Structure; cle?: unknown }) {
  const { donnees } = useDonneesResultats(source, cle);
  const regles = useMemo(() => lireRegles(structure), [structure]);
  const resultats = useMemo(() => (donnees ? calculerResultats(donnees, regles) : null), [donnees, regles]);
  return (
    <div
      className="velkor-carte-indicateur"
      aria-label={resultats ? texteCredits(resultats.creditsAcquis, resultats.creditsTotal) : T.creditsAcquis}
    >
      <span className="velkor-libelle-indicateur">{T.creditsAcquis}</span>
      <strong>{resultats ? `${formaterNote(resultats.creditsAcquis)} / ${formaterNote(resultats.creditsTotal)}` : '…'}</strong>
    </div>
  );
}
