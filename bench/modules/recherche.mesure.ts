// The list of a module holding many records, in Chromium, on the built front end:
//
//   npx vite build && npx vitest run -c bench/modules/vitest.config.ts
//
//   1. from a key press in the search field to the updated list on screen (the counter
//      changed, then the next frame), with 10 000 records in the teaching-units module,
//      as a ratio to the same with 100 records, measured in the same run (goal ≤ 1.5);
//      both a press that narrows the list (one letter) and one that widens it back
//      (Backspace) are timed;
//   2. the time to open the module holding 10 000 records, from the click on its menu
//      entry to the list on screen.
import type { Browser, Page } from 'playwright-core';
import { expect, it } from 'vitest';
import { premierDemarrage } from '../../e2e/modeles/application';
import { semerUnites } from '../../e2e/modeles/modules';
import { lancerChromium, nouveauContexte } from '../../e2e/outils/chromium';
import { servirDist } from '../../e2e/outils/serveur-statique';

const TOURS = Number(process.env.VELKOR_TOURS ?? 15);
const MODULE = "Unités d'enseignement et cours";
const mediane = (v: readonly number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]!;

declare global {
  interface Window {
    attenteMesure?: Promise<number>;
  }
}

/** Arms a timer from the next key press (or click) to the frame after the counter changes. */
function armer(page: Page, evenement: 'keydown' | 'pointerdown', attendu?: string) {
  return page.evaluate(
    ({ evenement, attendu }) => {
      window.attenteMesure = new Promise<number>((fin) => {
        let t0 = 0;
        document.addEventListener(evenement, () => (t0 = performance.now()), { capture: true, once: true });
        const verifier = () => {
          const texte = document.querySelector('.velkor-compteur')?.textContent ?? '';
          if (t0 === 0 || (attendu !== undefined && !texte.startsWith(attendu))) return false;
          observateur.disconnect();
          requestAnimationFrame(() => setTimeout(() => fin(performance.now() - t0), 0));
          return true;
        };
        const observateur = new MutationObserver(verifier);
        observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
      });
    },
    { evenement, attendu },
  );
}

interface Onglet {
  page: Page;
  nombre: number;
}

/** A fresh profile with n teaching units, the module opened, the search field focused. */
async function preparer(navigateur: Browser, adresse: string, nombre: number, ouvertures?: number[]): Promise<Onglet> {
  const contexte = await nouveauContexte(navigateur, 1280, 800);
  const page = await contexte.newPage();
  await page.goto(`${adresse}/`);
  await premierDemarrage(page);
  await semerUnites(page, nombre);
  const entree = page.locator('.velkor-menu-lateral').getByRole('button', { name: MODULE, exact: true });
  const accueil = page.locator('.velkor-menu-lateral').getByRole('button', { name: 'Accueil', exact: true });
  for (let i = 0; i < (ouvertures ? 5 : 1); i++) {
    await armer(page, 'pointerdown', `${nombre} éléments`);
    await entree.click();
    ouvertures?.push(await page.evaluate(() => window.attenteMesure!));
    if (ouvertures && i < 4) await accueil.click();
  }
  await page.getByRole('searchbox').focus();
  return { page, nombre };
}

async function touche(onglet: Onglet, nom: string): Promise<number> {
  await onglet.page.bringToFront();
  await armer(onglet.page, 'keydown');
  await onglet.page.keyboard.press(nom);
  return onglet.page.evaluate(() => window.attenteMesure!);
}

// Median of the round-by-round ratios, with their range: a machine busy with other work
// slows a whole round, which a ratio of overall medians would mix up.
function ratios(a: readonly number[], b: readonly number[]): string {
  const parTour = a.map((x, i) => x / b[i]!);
  return `${mediane(parTour).toFixed(2)} [${Math.min(...parTour).toFixed(2)}–${Math.max(...parTour).toFixed(2)}]`;
}

it('recherche et ouverture d’un module de 10 000 fiches', async () => {
  const serveur = await servirDist();
  const navigateur = await lancerChromium();
  const ouvertures: number[] = [];
  const mesures = { petitQ: [] as number[], grandQ: [] as number[], petitRetour: [] as number[], grandRetour: [] as number[] };
  try {
    const petit = await preparer(navigateur, serveur.adresse, 100);
    const grand = await preparer(navigateur, serveur.adresse, 10_000, ouvertures);
    // rounds alternate between the two lists so that both see the same machine load
    for (let i = 0; i < TOURS; i++) {
      mesures.petitQ.push(await touche(petit, 'q'));
      mesures.grandQ.push(await touche(grand, 'q'));
      mesures.petitRetour.push(await touche(petit, 'Backspace'));
      mesures.grandRetour.push(await touche(grand, 'Backspace'));
    }
    for (const { page, nombre } of [petit, grand]) {
      await touche({ page, nombre }, 'q');
      expect(await page.locator('.velkor-compteur').innerText()).toBe(`${nombre / 4} éléments`);
      // only the rows near the window are in the page
      expect(await page.locator('tbody tr[data-ligne]').count()).toBeLessThan(60);
    }
  } finally {
    await navigateur.close();
    await serveur.fermer();
  }
  const ms = (v: number[]) => `${mediane(v).toFixed(1)} ms`;
  console.log(`tours : ${TOURS} (médianes ; ratios calculés tour par tour)`);
  console.log(
    `touche qui resserre la liste (q)     : 100 fiches ${ms(mesures.petitQ)}, 10 000 fiches ${ms(mesures.grandQ)}, ratio ${ratios(mesures.grandQ, mesures.petitQ)}`,
  );
  console.log(
    `touche qui élargit la liste (Retour) : 100 fiches ${ms(mesures.petitRetour)}, 10 000 fiches ${ms(mesures.grandRetour)}, ratio ${ratios(mesures.grandRetour, mesures.petitRetour)}`,
  );
  console.log(
    `ouverture du module à 10 000 fiches  : ${mediane(ouvertures).toFixed(0)} ms (médiane de 5 : ${ouvertures.map((x) => x.toFixed(0)).join(', ')})`,
  );
});
