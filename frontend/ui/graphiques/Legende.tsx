import { memo } from 'react';
import type { Couleurs } from './habillage';

// The key of a chart on screen: a small sample of each mark beside its meaning.

export type FormeLegende = 'carre' | 'trait' | 'tirets' | 'triangle';

export interface ElementLegende {
  libelle: string;
  couleur: keyof Couleurs;
  forme: FormeLegende;
}

function Echantillon({ forme, couleur }: { forme: FormeLegende; couleur: string }) {
  return (
    <svg width="18" height="12" viewBox="0 0 18 12" aria-hidden="true">
      {forme === 'carre' && <rect x="3" y="0" width="12" height="12" rx="2" fill={couleur} />}
      {forme === 'trait' && <line x1="0" y1="6" x2="18" y2="6" stroke={couleur} strokeWidth="2.5" />}
      {forme === 'tirets' && <line x1="0" y1="6" x2="18" y2="6" stroke={couleur} strokeWidth="2.5" strokeDasharray="4 3" />}
      {forme === 'triangle' && <path d="M9 1 L16 11 L2 11 Z" fill={couleur} />}
    </svg>
  );
}

export const LegendeGraphique = memo(function LegendeGraphique({
  elements,
  couleurs,
}: {
  elements: readonly ElementLegende[];
  couleurs: Couleurs;
}) {
  return (
    <ul className="velkor-graphique-legende">
      {elements.map((e) => (
        <li key={e.libelle}>
          <Echantillon forme={e.forme} couleur={couleurs[e.couleur]} />
          {e.libelle}
        </li>
      ))}
    </ul>
  );
});
