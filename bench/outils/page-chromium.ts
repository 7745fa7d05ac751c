// A benchmark's page in Chromium: built from its folder, served on a loopback port, opened
// in a headless Chromium that lets the page collect its garbage between phases, and
// ready once the page says so.

import type { Page } from 'playwright-core';
import { lancerChromium } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import type { RouteSupplementaire } from '../../e2e/outils/serveur-statique';

export async function ouvrirPageDeMesure(
  dossier: string,
  route?: RouteSupplementaire,
): Promise<{ onglet: Page; fermer: () => Promise<void> }> {
  const page = await construireEtServir(dossier, route);
  const navigateur = await lancerChromium({ args: ['--js-flags=--expose-gc'] });
  const fermer = async () => {
    await navigateur.close();
    await page.fermer();
  };
  try {
    const onglet = await navigateur.newPage();
    await onglet.goto(`${page.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });
    return { onglet, fermer };
  } catch (erreur) {
    await fermer();
    throw erreur;
  }
}
