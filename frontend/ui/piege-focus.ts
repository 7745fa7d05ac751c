// The keyboard inside an open dialog. When a dialog opens, it shows its top and the focus
// moves into it (to its first field, else its title); Tab and Shift+Tab go round its controls and never
// leave it; Escape does what its close button does; when it closes, the focus goes back
// to what had it before. Dialogs may open over one another (a calendar in the quick
// creation, the conflict window over anything): only the last one opened answers the keys.

import { useLayoutEffect, useRef, type RefObject } from 'react';

const CHAMPS = 'input:not([type="hidden"]), select, textarea';
const CANDIDATS = [
  'a[href]',
  'button',
  'input:not([type="hidden"])',
  'select',
  'textarea',
  'iframe',
  'summary',
  '[tabindex]',
  '[contenteditable="true"]',
].join(', ');

/** Reached by Tab: enabled, not taken out of the order, shown. */
function atteignable(element: Element): element is HTMLElement {
  if (!(element instanceof HTMLElement) || element.tabIndex < 0 || element.matches(':disabled')) return false;
  if (element.closest('[hidden], [inert]')) return false;
  // a page without layout (tests) has no visibility to ask
  return typeof element.checkVisibility === 'function' ? element.checkVisibility({ checkVisibilityCSS: true }) : true;
}

/** The controls Tab goes through, in document order. */
export function elementsAtteignables(conteneur: HTMLElement): HTMLElement[] {
  return [...conteneur.querySelectorAll(CANDIDATS)].filter(atteignable);
}

/** The dialog's title: what names it, else its first heading, else the dialog itself. */
function titre(conteneur: HTMLElement): HTMLElement {
  const id = conteneur.getAttribute('aria-labelledby');
  const nomme = id ? conteneur.ownerDocument.getElementById(id) : null;
  if (nomme && conteneur.contains(nomme)) return nomme;
  return conteneur.querySelector<HTMLElement>('h1, h2, h3, h4, h5, h6') ?? conteneur;
}

/**
 * Moves the focus into a dialog or a form: to its first field, else to its title (made
 * focusable for this, out of the Tab order).
 */
export function entrerDans(conteneur: HTMLElement): void {
  const champ = [...conteneur.querySelectorAll(CHAMPS)].find(atteignable);
  if (champ) {
    champ.focus();
    return;
  }
  const cible = titre(conteneur);
  if (!cible.hasAttribute('tabindex')) cible.tabIndex = -1;
  cible.focus();
}

/** What Tab (or Shift+Tab) should reach instead of the browser's choice, or null to let it be. */
function suivant(conteneur: HTMLElement, actif: Element | null, arriere: boolean): HTMLElement | null {
  const ordre = elementsAtteignables(conteneur);
  const premier = ordre[0];
  const dernier = ordre[ordre.length - 1];
  if (!premier || !dernier) return titre(conteneur);
  if (!actif || !conteneur.contains(actif)) return arriere ? dernier : premier;
  const index = ordre.indexOf(actif as HTMLElement);
  if (index >= 0) {
    if (arriere && index === 0) return dernier;
    if (!arriere && index === ordre.length - 1) return premier;
    return null;
  }
  // on the title or another element out of the order: its neighbour in document order
  const apres = ordre.filter((e) => actif.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING);
  if (arriere) return ordre.filter((e) => !apres.includes(e)).at(-1) ?? dernier;
  return apres[0] ?? premier;
}

// The open dialogs, the last opened last: it alone answers the keys.
const ouverts: object[] = [];

// The element that last had the focus. A dialog may open after its control lost the focus
// (disabled while the work it started ran, as a package import before its conflict
// window): the focus then goes back to that control.
let dernierFocus: Element | null = null;
if (typeof document !== 'undefined') {
  document.addEventListener('focusin', (e) => {
    dernierFocus = e.target instanceof Element ? e.target : null;
  });
}

export interface OptionsPiegeFocus {
  /** False while the dialog is not shown (the hook is called all the same). */
  actif?: boolean;
  /** A new value shows the dialog as at opening again, focus in and scrolled to its top (a window showing its next entry). */
  cle?: unknown;
}

/**
 * Holds the focus in the dialog whose element gets the returned ref. `surEchap` is the
 * dialog's own closing (what its close button or a back request does); it is read when
 * Escape is pressed, so it may change at every render.
 */
export function usePiegeFocus<E extends HTMLElement>(
  surEchap: () => void,
  { actif = true, cle }: OptionsPiegeFocus = {},
): RefObject<E | null> {
  const conteneur = useRef<E>(null);
  const echap = useRef(surEchap);
  useLayoutEffect(() => {
    echap.current = surEchap;
  });

  // layout effects: the opener is known before anything moves the focus, and the dialog
  // shows its top, focus inside, from its first frame
  useLayoutEffect(() => {
    const element = conteneur.current;
    if (!actif || !element) return;
    const jeton = {};
    ouverts.push(jeton);
    const actuel = document.activeElement;
    const avant = actuel && actuel !== document.body ? actuel : dernierFocus;
    const touche = (e: KeyboardEvent) => {
      if (ouverts.at(-1) !== jeton || e.defaultPrevented) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        echap.current();
      } else if (e.key === 'Tab' && !e.altKey && !e.ctrlKey && !e.metaKey) {
        const cible = suivant(element, document.activeElement, e.shiftKey);
        if (!cible) return;
        e.preventDefault();
        if (cible === titre(element) && !cible.hasAttribute('tabindex')) cible.tabIndex = -1;
        cible.focus();
      }
    };
    document.addEventListener('keydown', touche);
    return () => {
      document.removeEventListener('keydown', touche);
      ouverts.splice(ouverts.indexOf(jeton), 1);
      // back to the opener, unless the focus already went somewhere else on purpose
      const maintenant = document.activeElement;
      const perdu = maintenant === null || maintenant === document.body || element.contains(maintenant);
      if (perdu && avant instanceof HTMLElement && avant.isConnected) avant.focus();
    };
  }, [actif]);

  useLayoutEffect(() => {
    const element = conteneur.current;
    if (!actif || !element) return;
    element.scrollTop = 0;
    entrerDans(element);
  }, [actif, cle]);

  return conteneur;
}
