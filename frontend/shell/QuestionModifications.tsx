import { useEffect, useRef } from 'react';
import { textesQuestion as T } from './textes';

// The application's own question before leaving a form with unsaved changes.
export function QuestionModifications({ surContinuer, surQuitter }: { surContinuer: () => void; surQuitter: () => void }) {
  const continuer = useRef<HTMLButtonElement>(null);
  useEffect(() => continuer.current?.focus(), []);
  return (
    <div className="velkor-voile">
      <div className="velkor-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="question-titre" aria-describedby="question-texte">
        <h2 id="question-titre">{T.titre}</h2>
        <p id="question-texte">{T.texte}</p>
        <div className="velkor-actions-dialogue">
          <button ref={continuer} type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surContinuer}>
            {T.continuer}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-destructif" onClick={surQuitter}>
            {T.quitter}
          </button>
        </div>
      </div>
    </div>
  );
}
