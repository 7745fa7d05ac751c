import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { identiteApplication } from '../../frontend/core/identite';
import { lancerChromium, nouveauContexte } from '../outils/chromium';
import { servirDist, type ServeurStatique } from '../outils/serveur-statique';

describe("la page dans un navigateur ordinaire", () => {
  let serveur: ServeurStatique;
  let navigateur: Browser;
  beforeAll(async () => {
    serveur = await servirDist();
    navigateur = await lancerChromium();
  });
  afterAll(async () => {
    await navigateur?.close();
    await serveur?.fermer();
  });

  it("se charge, affiche le nom de l'application et ne trouve aucun pont hôte", async () => {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    const erreurs: string[] = [];
    page.on('pageerror', (e) => erreurs.push(e.message));
    await page.goto(`${serveur.adresse}/`);
    await expect
      .poll(() => page.getByRole('heading', { name: identiteApplication.nom }).count())
      .toBe(1);
    expect(await page.locator('[data-hote]').getAttribute('data-hote')).toBe('absent');
    expect(await page.title()).toBe(identiteApplication.nom);
    expect(erreurs).toEqual([]);
    await contexte.close();
  });
});
