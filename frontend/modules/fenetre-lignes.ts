import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

// Which rows of a long table are near the window, so that only those are in the page:
// a module may hold ten thousand records. The page itself scrolls; the rows above and
// below the rendered ones are stood for by two spacer rows of the right height, so the
// scroll height (and a restored scroll position) is exact. Row height is measured on a
// rendered row and the rows are kept to one line by the table's styles.

const MARGE = 12; // rows rendered beyond each edge of the window
const HAUTEUR_SUPPOSEE = 44;

export interface Plage {
  debut: number;
  fin: number; // exclusive
  hauteurLigne: number;
}

export function useFenetreLignes(nombre: number, corps: RefObject<HTMLElement | null>): Plage {
  const hauteur = useRef(HAUTEUR_SUPPOSEE);
  const [plage, setPlage] = useState<Plage>(() => ({
    debut: 0,
    fin: Math.min(nombre, Math.ceil((typeof window === 'undefined' ? 800 : window.innerHeight) / HAUTEUR_SUPPOSEE) + MARGE),
    hauteurLigne: HAUTEUR_SUPPOSEE,
  }));

  useLayoutEffect(() => {
    const calculer = () => {
      const element = corps.current;
      if (!element) return;
      const ligne = element.querySelector<HTMLElement>('tr[data-ligne]');
      const mesuree = ligne?.getBoundingClientRect().height ?? 0;
      if (mesuree > 0) hauteur.current = mesuree;
      const h = hauteur.current;
      const haut = element.getBoundingClientRect().top;
      const debut = Math.min(nombre, Math.max(0, Math.floor(-haut / h) - MARGE));
      const fin = Math.min(nombre, Math.max(debut, Math.ceil((window.innerHeight - haut) / h) + MARGE));
      setPlage((p) => (p.debut === debut && p.fin === fin && p.hauteurLigne === h ? p : { debut, fin, hauteurLigne: h }));
    };
    calculer();
    let image = 0;
    const planifier = () => {
      if (image) return;
      image = requestAnimationFrame(() => {
        image = 0;
        calculer();
      });
    };
    window.addEventListener('scroll', planifier, { passive: true });
    window.addEventListener('resize', planifier);
    return () => {
      cancelAnimationFrame(image);
      window.removeEventListener('scroll', planifier);
      window.removeEventListener('resize', planifier);
    };
  }, [nombre, corps]);

  return plage;
}
