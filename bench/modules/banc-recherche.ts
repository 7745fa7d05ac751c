// What the module-list benchmarks share, whatever the engine drives the page: the timer
// that runs inside the page, the steps of a run and the report. Each engine's file hands
// in a `PageMesuree` per list (how to run a function in its page, press a key in the
// search field and click a side menu entry); the steps and the figures are the same for
// both, so that the two engines' results can be read side by side.
import { expect } from 'vitest';

export const MODULE = "Unités d'enseignement et cours";
export const ACCUEIL = 'Accueil';
export const TOURS = Number(process.env.VELKOR_TOURS ?? 15);

/** Both list sizes are compared with each other, in the same run. */
export const PETIT = 100;
export const GRAND = 10_000;

export type Touche = 'q' | 'Retour';

export interface PageMesuree {
  /** Runs `fonction` inside the page (it must take nothing from around it); its promise awaited. */
  evaluer<A, R>(fonction: (argument: A) => R | Promise<R>, argument: A): Promise<R>;
  /** Presses a key in the search field, which has the focus. */
  appuyer(touche: Touche): Promise<void>;
  /** Clicks the side menu entry of that name. */
  cliquerMenu(libelle: string): Promise<void>;
}

declare global {
  interface Window {
    attenteMesure?: Promise<number>;
  }
}

// ---- inside the page ---------------------------------------------------------------

interface Armement {
  evenement: 'keydown' | 'pointerdown';
  /** The counter's text must start with it (a key press only waits for a change). */
  attendu: string | null;
}

/** Arms a timer from the next key press (or click) to the frame after the counter changes. */
function armer({ evenement, attendu }: Armement): void {
  window.attenteMesure = new Promise<number>((fin) => {
    let t0 = 0;
    document.addEventListener(evenement, () => (t0 = performance.now()), { capture: true, once: true });
    const verifier = () => {
      const texte = document.querySelector('.velkor-compteur')?.textContent ?? '';
      if (t0 === 0 || (attendu !== null && !texte.startsWith(attendu))) return false;
      observateur.disconnect();
      requestAnimationFrame(() => setTimeout(() => fin(performance.now() - t0), 0));
      return true;
    };
    const observateur = new MutationObserver(verifier);
    observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

const resultat = (): Promise<number> => window.attenteMesure ?? Promise.reject(new Error('minuteur non armé'));

const focaliserRecherche = (): void => document.querySelector<HTMLInputElement>('.velkor-recherche')?.focus();

const etatListe = () => ({
  compteur: document.querySelector('.velkor-compteur')?.textContent ?? '',
  lignes: document.querySelectorAll('tbody tr[data-ligne]').length,
});

// ---- the steps -----------------------------------------------------------------------

/**
 * Opens the module `fois` times from the side menu (back to the dashboard in between),
 * each time from the click to the list of `nombre` records on screen; then gives the
 * search field the focus.
 */
export async function ouvrirModule(page: PageMesuree, nombre: number, fois = 1): Promise<number[]> {
  const durees: number[] = [];
  for (let i = 0; i < fois; i++) {
    if (i > 0) await page.cliquerMenu(ACCUEIL);
    await page.evaluer(armer, { evenement: 'pointerdown', attendu: `${nombre} éléments` });
    await page.cliquerMenu(MODULE);
    durees.push(await page.evaluer(resultat, null));
  }
  await page.evaluer(focaliserRecherche, null);
  return durees;
}

async function mesurerTouche(page: PageMesuree, touche: Touche): Promise<number> {
  await page.evaluer(armer, { evenement: 'keydown', attendu: null });
  await page.appuyer(touche);
  return page.evaluer(resultat, null);
}

export interface Mesures {
  petitQ: number[];
  grandQ: number[];
  petitRetour: number[];
  grandRetour: number[];
}

/**
 * Rounds of a press that narrows the list (one letter) and one that widens it back
 * (Backspace), alternating between the two lists so that both see the same machine load.
 * Then checks, on each list, that the search did filter and that only the rows near the
 * window are in the page.
 */
export async function mesurerRecherche(petit: PageMesuree, grand: PageMesuree, tours = TOURS): Promise<Mesures> {
  const mesures: Mesures = { petitQ: [], grandQ: [], petitRetour: [], grandRetour: [] };
  for (let i = 0; i < tours; i++) {
    mesures.petitQ.push(await mesurerTouche(petit, 'q'));
    mesures.grandQ.push(await mesurerTouche(grand, 'q'));
    mesures.petitRetour.push(await mesurerTouche(petit, 'Retour'));
    mesures.grandRetour.push(await mesurerTouche(grand, 'Retour'));
  }
  for (const [page, nombre] of [
    [petit, PETIT],
    [grand, GRAND],
  ] as const) {
    await mesurerTouche(page, 'q');
    const { compteur, lignes } = await page.evaluer(etatListe, null);
    expect(compteur).toBe(`${nombre / 4} éléments`);
    expect(lignes).toBeLessThan(60);
  }
  return mesures;
}

// ---- the report ----------------------------------------------------------------------

const LIMITE_RATIO = 1.5;
const LIMITE_MS = 50;

const mediane = (v: readonly number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]!;

// Median of the round-by-round ratios, with their range: a machine busy with other work
// slows a whole round, which a ratio of overall medians would mix up.
function ratioParTour(a: readonly number[], b: readonly number[]) {
  const parTour = a.map((x, i) => x / b[i]!);
  return { mediane: mediane(parTour), min: Math.min(...parTour), max: Math.max(...parTour) };
}

export function rapporter(moteur: string, mesures: Mesures, ouvertures: readonly number[]): void {
  const ms = (v: readonly number[]) => `${mediane(v).toFixed(1)} ms`;
  const fiches = (n: number) => `${n.toLocaleString('fr-FR')} fiches`;
  const ligne = (libelle: string, petit: number[], grand: number[]) => {
    const r = ratioParTour(grand, petit);
    const tenu = r.mediane <= LIMITE_RATIO && mediane(petit) < LIMITE_MS && mediane(grand) < LIMITE_MS;
    console.log(
      `${libelle} : ${fiches(PETIT)} ${ms(petit)}, ${fiches(GRAND)} ${ms(grand)}, ` +
        `ratio ${r.mediane.toFixed(2)} [${r.min.toFixed(2)}–${r.max.toFixed(2)}]${tenu ? '' : '  (objectif manqué)'}`,
    );
  };
  console.log(`${moteur} — tours : ${mesures.petitQ.length} (médianes ; ratios calculés tour par tour)`);
  console.log(`objectif : ratio ≤ ${LIMITE_RATIO} et chaque médiane < ${LIMITE_MS} ms`);
  ligne('touche qui resserre la liste (q)    ', mesures.petitQ, mesures.grandQ);
  ligne('touche qui élargit la liste (Retour)', mesures.petitRetour, mesures.grandRetour);
  console.log(
    `ouverture du module à ${fiches(GRAND)}  : ${mediane(ouvertures).toFixed(0)} ms (médiane de ${ouvertures.length} : ${ouvertures.map((x) => x.toFixed(0)).join(', ')})`,
  );
}
