import { nomOrientation, type Orientation } from './document';
import './selecteur-orientation.css';

// The A4 orientation of a document type: a radio group of two buttons, the chosen one in
// the primary style. The compact form sits in the module screen's tools and on the record
// sheet; the full form (settings) also says which orientation is recommended.

export const textesSelecteurOrientation = {
  groupe: 'Orientation du document A4 (impression et PDF)',
  orientation: 'Orientation :',
  recommande: (orientation: Orientation) => `(Recommandé : ${nomOrientation(orientation)})`,
} as const;

const ORIENTATIONS: readonly Orientation[] = ['portrait', 'landscape'];

export function SelecteurOrientation({
  valeur,
  surChoix,
  recommandee,
}: {
  valeur: Orientation;
  surChoix: (orientation: Orientation) => void;
  /** Given only in the full form. */
  recommandee?: Orientation;
}) {
  const T = textesSelecteurOrientation;
  return (
    <div className="velkor-selecteur-orientation" role="radiogroup" aria-label={T.groupe}>
      <span className="velkor-libelle-orientation">{T.orientation}</span>
      {ORIENTATIONS.map((o) => (
        <button
          key={o}
          type="button"
          role="radio"
          aria-checked={o === valeur}
          className={`velkor-bouton velkor-bouton-orientation${o === valeur ? ' velkor-bouton-primaire' : ''}`}
          onClick={() => surChoix(o)}
        >
          {nomOrientation(o)}
        </button>
      ))}
      {recommandee && <span className="velkor-recommandation-orientation">{T.recommande(recommandee)}</span>}
    </div>
  );
}
