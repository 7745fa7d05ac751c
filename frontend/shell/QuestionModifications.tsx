import { Question } from '../ui/Question';
import { textesQuestion as T } from './textes';

// Asked before the shell leaves a form with unsaved changes.
export function QuestionModifications({ surContinuer, surQuitter }: { surContinuer: () => void; surQuitter: () => void }) {
  return (
    <Question
      id="question-shell"
      titre={T.titre}
      surFermer={surContinuer}
      texte={T.texte}
      boutons={
        <>
          <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surContinuer}>
            {T.continuer}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-destructif" onClick={surQuitter}>
            {T.quitter}
          </button>
        </>
      }
    />
  );
}
