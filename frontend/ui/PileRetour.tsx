import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { PileCouches, type SorteCouche } from './couches';
import { evenementsRetour } from './retour';

// The stack of open layers as a React context. The provider answers the two events a
// back request raises for the layers (`velkor-back-cal`, `velkor-back-module`); a layer
// registers itself with `useCouche` while it is open.

const ContextePile = createContext<PileCouches | null>(null);

export function FournisseurCouches({ pile: pileDonnee, children }: { pile?: PileCouches; children: ReactNode }) {
  const [pile] = useState(() => pileDonnee ?? new PileCouches());
  useEffect(() => {
    const fermerCalendriers = () => void pile.fermer('calendrier');
    const fermerCoucheEcran = (e: Event) => {
      if (pile.fermerCoucheEcran()) e.preventDefault();
    };
    window.addEventListener(evenementsRetour.fermerCalendrier, fermerCalendriers);
    window.addEventListener(evenementsRetour.retourModule, fermerCoucheEcran);
    return () => {
      window.removeEventListener(evenementsRetour.fermerCalendrier, fermerCalendriers);
      window.removeEventListener(evenementsRetour.retourModule, fermerCoucheEcran);
    };
  }, [pile]);
  return <ContextePile.Provider value={pile}>{children}</ContextePile.Provider>;
}

export function usePileCouches(): PileCouches {
  const pile = useContext(ContextePile);
  if (!pile) throw new Error('usePileCouches hors de FournisseurCouches');
  return pile;
}

/**
 * Registers a layer while `ouverte` is true. `fermer` closes it and tells whether it did;
 * a layer with nothing to close says false, and the back request goes on.
 */
export function useCouche(sorte: SorteCouche, ouverte: boolean, fermer: () => boolean): void {
  const pile = usePileCouches();
  useEffect(() => (ouverte ? pile.ouvrir(sorte, fermer) : undefined), [pile, sorte, ouverte, fermer]);
}
