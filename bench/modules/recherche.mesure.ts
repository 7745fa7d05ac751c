// The list of a module holding many records, in Chromium, on the built front end:
//
//   npx vite build && npx vitest run -c bench/modules/vitest.config.ts recherche.mesure.ts
//
//   1. from a key press in the search field to the updated list on screen (the counter
//      changed, then the next frame), with 10 000 records in the teaching-units module,
//      as a ratio to the same with 100 records, measured in the same run (goal ≤ 1.5,
//      each under 50 ms); both a press that narrows the list (one letter) and one that
//      widens it back (Backspace) are timed;
//   2. the time to open the module holding 10 000 records, from the click on its menu
//      entry to the list on screen.
//
// The same run in the desktop window (WebKitGTK) is recherche-bureau.mesure.ts; both
// share their steps and in-page timer (banc-recherche.ts).
import type { Browser, Page } from 'playwright-core';
import { it } from 'vitest';
import { premierDemarrage } from '../../e2e/modeles/application';
import { semerUnites } from '../../e2e/modeles/modules';
import { lancerChromium, nouveauContexte } from '../../e2e/outils/chromium';
import { servirDist } from '../../e2e/outils/serveur-statique';
import { GRAND, mesurerRecherche, ouvrirModule, PETIT, rapporter, type PageMesuree } from './banc-recherche';

const TOUCHES = { q: 'q', Retour: 'Backspace' } as const;

function pageMesuree(page: Page): PageMesuree {
  return {
    // The page receives the argument as plain data, which is what every caller passes.
    evaluer: <A, R>(fonction: (argument: A) => R | Promise<R>, argument: A) =>
      page.evaluate(fonction as (argument: unknown) => R | Promise<R>, argument as unknown),
    async appuyer(touche) {
      await page.bringToFront();
      await page.keyboard.press(TOUCHES[touche]);
    },
    cliquerMenu: (libelle) => page.locator('.velkor-menu-lateral').getByRole('button', { name: libelle, exact: true }).click(),
  };
}

/** A fresh profile (its own tab) with n teaching units. */
async function preparer(navigateur: Browser, adresse: string, nombre: number): Promise<PageMesuree> {
  const contexte = await nouveauContexte(navigateur, 1280, 800);
  const page = await contexte.newPage();
  await page.goto(`${adresse}/`);
  await premierDemarrage(page);
  await semerUnites(page, nombre);
  return pageMesuree(page);
}

it('recherche et ouverture d’un module de 10 000 fiches (Chromium)', async () => {
  const serveur = await servirDist();
  const navigateur = await lancerChromium();
  try {
    const petit = await preparer(navigateur, serveur.adresse, PETIT);
    const grand = await preparer(navigateur, serveur.adresse, GRAND);
    await ouvrirModule(petit, PETIT);
    const ouvertures = await ouvrirModule(grand, GRAND, 5);
    rapporter('Chromium', await mesurerRecherche(petit, grand), ouvertures);
  } finally {
    await navigateur.close();
    await serveur.fermer();
  }
});
