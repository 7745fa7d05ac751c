// What a finger meets on a page: every visible button (a <button>, anything with the
// button role, a sort header) measured as the browser lays it out.
import type { Page } from 'playwright-core';

export const CIBLE_TACTILE_PX = 44;

export interface CibleMesuree {
  nom: string;
  largeur: number;
  hauteur: number;
}

/** The visible buttons of the page smaller than `taille` in either direction, by accessible name. */
export function ciblesTropPetites(page: Page, taille = CIBLE_TACTILE_PX): Promise<CibleMesuree[]> {
  return page.evaluate((taille) => {
    const nomDe = (e: Element): string => {
      const etiquette = e.getAttribute('aria-label');
      if (etiquette) return etiquette;
      const liees = e.getAttribute('aria-labelledby');
      if (liees)
        return liees
          .split(/\s+/)
          .map((id) => document.getElementById(id)?.textContent ?? '')
          .join(' ')
          .trim();
      const texte = (e.textContent ?? '').replace(/\s+/g, ' ').trim();
      return texte || e.getAttribute('title') || e.outerHTML.slice(0, 80);
    };
    const visible = (e: Element) => {
      const style = getComputedStyle(e);
      if (style.visibility === 'hidden' || e.closest('[aria-hidden="true"], [inert]')) return false;
      const boite = e.getBoundingClientRect();
      // a 1 px box is the visually hidden pattern (the skip link until the keyboard reaches it)
      return boite.width > 1 || boite.height > 1;
    };
    return [...document.querySelectorAll('button, [role="button"], a[href], summary')]
      .filter(visible)
      .map((e) => {
        const boite = e.getBoundingClientRect();
        return { nom: nomDe(e), largeur: Math.round(boite.width * 10) / 10, hauteur: Math.round(boite.height * 10) / 10 };
      })
      .filter((c) => c.largeur < taille - 0.01 || c.hauteur < taille - 0.01);
  }, taille);
}

/** The page's own width against its window's: more means the page scrolls sideways. */
export function largeurDefilement(page: Page): Promise<{ page: number; fenetre: number }> {
  return page.evaluate(() => ({ page: document.documentElement.scrollWidth, fenetre: window.innerWidth }));
}
