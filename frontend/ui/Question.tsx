import type { ReactNode } from 'react';
import { usePiegeFocus } from './piege-focus';
import './ui.css';

// The application's own question (never the browser's boxes): a modal card with a title,
// a text and its buttons. The focus goes to the title, so Enter never confirms a
// destructive choice by accident; Escape does what `surFermer` does (the question's
// cancelling button).
export function Question({
  id,
  titre,
  texte,
  boutons,
  surFermer,
}: {
  id: string;
  titre: string;
  texte: ReactNode;
  boutons: ReactNode;
  surFermer: () => void;
}) {
  const dialogue = usePiegeFocus<HTMLDivElement>(surFermer);
  return (
    <div className="velkor-voile">
      <div
        ref={dialogue}
        className="velkor-dialogue"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={`${id}-titre`}
        aria-describedby={`${id}-texte`}
      >
        <h2 id={`${id}-titre`}>{titre}</h2>
        <p id={`${id}-texte`}>{texte}</p>
        <div className="velkor-actions-dialogue">{boutons}</div>
      </div>
    </div>
  );
}
