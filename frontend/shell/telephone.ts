// The phone-only behaviours of the shell: the on-screen keyboard class (the bottom bar
// hides while it is up) and the fitting of the title in the top bar.
import { useEffect } from 'react';

const TYPES_SANS_CLAVIER = new Set(['checkbox', 'radio', 'range', 'file', 'button', 'submit', 'reset', 'color']);

function champAvecClavier(element: Element | null): boolean {
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  return element instanceof HTMLInputElement && !TYPES_SANS_CLAVIER.has(element.type);
}

/**
 * Below 640 px, the root element carries `velkor-kb-open` while the on-screen keyboard
 * is probably up: the visual viewport is under 78 % of the window, or a text field has
 * the focus. The bottom bar hides meanwhile.
 */
export function useClasseClavier(): void {
  useEffect(() => {
    const racine = document.documentElement;
    let minuterie: number | undefined;
    const evaluer = () => {
      const etroit = window.innerWidth < 640;
      const vue = window.visualViewport;
      const reduit = vue ? vue.height < window.innerHeight * 0.78 : false;
      racine.classList.toggle('velkor-kb-open', etroit && (reduit || champAvecClavier(document.activeElement)));
    };
    const apresSortie = () => {
      window.clearTimeout(minuterie);
      minuterie = window.setTimeout(evaluer, 40);
    };
    window.visualViewport?.addEventListener('resize', evaluer);
    window.addEventListener('resize', evaluer);
    document.addEventListener('focusin', evaluer);
    document.addEventListener('focusout', apresSortie);
    evaluer();
    return () => {
      window.clearTimeout(minuterie);
      window.visualViewport?.removeEventListener('resize', evaluer);
      window.removeEventListener('resize', evaluer);
      document.removeEventListener('focusin', evaluer);
      document.removeEventListener('focusout', apresSortie);
      racine.classList.remove('velkor-kb-open');
    };
  }, []);
}

/**
 * Fits the application title into its box on phones: first a smaller font (to 11.2 px),
 * then tighter letters (to −0.04 em), then a smaller font again (to 10 px), at most 60
 * steps. On wider windows the inline sizing is removed.
 */
export function ajusterTitre(titre: HTMLElement, telephone: boolean): void {
  titre.style.fontSize = '';
  titre.style.letterSpacing = '';
  if (!telephone) return;
  const boite = titre.parentElement ?? titre;
  if (boite.clientWidth < 40) return;
  let taille = 16.5;
  let espacement = 0;
  titre.style.fontSize = `${taille}px`;
  const deborde = () => titre.scrollWidth > boite.clientWidth;
  for (let pas = 0; pas < 60 && deborde(); pas++) {
    if (taille > 11.2) taille = Math.max(11.2, taille - 0.4);
    else if (espacement > -0.04) espacement = Math.max(-0.04, espacement - 0.005);
    else if (taille > 10) taille = Math.max(10, taille - 0.3);
    else break;
    titre.style.fontSize = `${taille}px`;
    titre.style.letterSpacing = `${espacement}em`;
  }
}
