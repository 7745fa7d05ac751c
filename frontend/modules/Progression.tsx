import type { TravailEnCours } from './useDocumentsModule';
import { textesOutils as T } from './textes';

// Long work of the screen (a PDF being built, an import running): its text and a bar,
// filled as far as the work has come, or moving when that is not known yet.
export function Progression({ travail }: { travail: TravailEnCours }) {
  const pourcent = travail.part === null ? undefined : Math.round(travail.part * 100);
  return (
    <div className="velkor-progression" role="status" aria-live="polite">
      <span>
        {travail.texte}
        {pourcent !== undefined && ` ${pourcent} %`}
      </span>
      <div
        className="velkor-barre-progression"
        role="progressbar"
        aria-label={T.progression}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={pourcent}
        data-indeterminee={pourcent === undefined || undefined}
      >
        <div style={{ width: pourcent === undefined ? undefined : `${pourcent}%` }} />
      </div>
    </div>
  );
}
