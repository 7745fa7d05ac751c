import { useEffect, useRef, type ReactNode } from 'react';
import './ui.css';

// The application's own question (never the browser's boxes): a modal card with a title,
// a text and its buttons; the first button has the focus, so Enter never confirms a
// destructive choice by accident.
export function Question({ id, titre, texte, boutons }: { id: string; titre: string; texte: ReactNode; boutons: ReactNode }) {
  const actions = useRef<HTMLDivElement>(null);
  useEffect(() => actions.current?.querySelector('button')?.focus(), []);
  return (
    <div className="velkor-voile">
      <div
        className="velkor-dialogue"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={`${id}-titre`}
        aria-describedby={`${id}-texte`}
      >
        <h2 id={`${id}-titre`}>{titre}</h2>
        <p id={`${id}-texte`}>{texte}</p>
        <div ref={actions} className="velkor-actions-dialogue">
          {boutons}
        </div>
      </div>
    </div>
  );
}
