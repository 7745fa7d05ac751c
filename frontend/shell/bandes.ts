// The menus of a narrow window when it grows. The Plus menu opens from the bottom bar
// and the modules menu from the "Modules" button: once the window leaves the phone layout
// (the side menu shows and the bottom bar goes, ui/appareil.ts) or reaches the desktop
// band (from 1024 px, where "Modules" goes; shell.css), an open menu would stay with
// nothing to close it, so it closes.
import { useEffect, useRef } from 'react';

export const LARGEUR_BUREAU_MIN = 1024;

/** Calls `fermer` when a menu `ouvert` in the phone layout sees the window leave it, or any open menu sees it enter the desktop band. */
export function useFermetureMenusEnElargissant(ouvert: boolean, telephone: boolean, fermer: () => void): void {
  const rappel = useRef(fermer);
  useEffect(() => {
    rappel.current = fermer;
  });

  // The layout the menu was opened in, kept while it stays open: a menu opened in the
  // phone layout closes once the window leaves it. A passing size in between (a screen
  // capture shrinks the window to a point and back) does not close a menu opened wide.
  const ouvertEnTelephone = useRef<boolean | null>(null);
  useEffect(() => {
    if (!ouvert) ouvertEnTelephone.current = null;
    else if (ouvertEnTelephone.current === null) ouvertEnTelephone.current = telephone;
    else if (ouvertEnTelephone.current && !telephone) rappel.current();
  }, [ouvert, telephone]);

  useEffect(() => {
    if (!ouvert || typeof window.matchMedia !== 'function') return;
    const bureau = window.matchMedia(`(min-width: ${LARGEUR_BUREAU_MIN}px)`);
    const surChangement = (e: MediaQueryListEvent) => {
      if (e.matches) rappel.current();
    };
    bureau.addEventListener('change', surChangement);
    return () => bureau.removeEventListener('change', surChangement);
  }, [ouvert]);
}
