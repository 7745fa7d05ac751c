// The test bench of a browser end-to-end file: the built front end served on a free
// port and one Chromium, started before the file's tests and closed after them.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { lancerChromium } from './chromium';
import { servirDist, type ServeurStatique } from './serveur-statique';

export interface BancNavigateur {
  readonly serveur: ServeurStatique;
  readonly navigateur: Browser;
}

export function bancNavigateur(): BancNavigateur {
  let serveur: ServeurStatique | undefined;
  let navigateur: Browser | undefined;
  beforeAll(async () => {
    serveur = await servirDist();
    navigateur = await lancerChromium();
  });
  afterAll(async () => {
    await navigateur?.close();
    await serveur?.fermer();
  });
  const pret = <T>(valeur: T | undefined): T => {
    if (valeur === undefined) throw new Error('banc de test non démarré');
    return valeur;
  };
  return {
    get serveur() {
      return pret(serveur);
    },
    get navigateur() {
      return pret(navigateur);
    },
  };
}
