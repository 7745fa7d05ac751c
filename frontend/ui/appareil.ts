// The kind of device the page runs on: a phone is a narrow window, or a small window with
// a coarse pointer (a phone held sideways).
import { useEffect, useState } from 'react';

export const LARGEUR_TELEPHONE_MAX = 639;

export function estTelephone(): boolean {
  const largeur = window.innerWidth;
  const hauteur = window.innerHeight;
  const grossier = window.matchMedia?.('(pointer: coarse)').matches ?? false;
  return largeur <= LARGEUR_TELEPHONE_MAX || (grossier && hauteur <= 500 && largeur <= 920);
}

/** True while the window counts as a phone; re-evaluated on resize and rotation. */
export function useTelephone(): boolean {
  const [telephone, setTelephone] = useState(estTelephone);
  useEffect(() => {
    const actualiser = () => setTelephone(estTelephone());
    window.addEventListener('resize', actualiser);
    window.addEventListener('orientationchange', actualiser);
    return () => {
      window.removeEventListener('resize', actualiser);
      window.removeEventListener('orientationchange', actualiser);
    };
  }, []);
  return telephone;
}
