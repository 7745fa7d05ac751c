import type { FormEvent, ReactNode } from 'react';
import { identiteApplication } from '../core/identite';
import { BarreReduite } from './BarreReduite';

// The frame of the screens shown before sign-in: reduced top bar, then one card with the
// logo, the application name, a subtitle, the fields, the refusal message and the buttons.
export function CarteAcces({
  sousTitre,
  erreur,
  surSoumettre,
  actions,
  children,
}: {
  sousTitre: string;
  erreur: string;
  surSoumettre: (e: FormEvent) => void;
  actions: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className="velkor-face">
      <BarreReduite />
      <main className="velkor-face-contenu">
        <form className="velkor-carte-acces" onSubmit={surSoumettre} noValidate>
          <img className="velkor-carte-logo" src="/medias/logos/logo-studelio.svg" alt="" />
          <h1>{identiteApplication.nom}</h1>
          <p className="velkor-sous-titre">{sousTitre}</p>
          {children}
          {erreur && (
            <p className="velkor-erreur" role="alert">
              {erreur}
            </p>
          )}
          {actions}
        </form>
      </main>
    </div>
  );
}
