// Builds a small test or benchmark page (an index.html and the modules it imports from
// the front end) with Vite into a temporary folder and serves it on a loopback port. A
// production build, as the application ships, rather than a dev server: no dependency
// optimisation or reload while a test runs.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'vite';
import { servirDist, type RouteSupplementaire } from '../outils/serveur-statique';

export interface PageServie {
  // http://127.0.0.1:<port>: a secure context (loopback).
  adresse: string;
  port: number;
  fermer(): Promise<void>;
}

export async function construireEtServir(dossierPage: string, route?: RouteSupplementaire): Promise<PageServie> {
  const sortie = mkdtempSync(join(tmpdir(), 'velkor-page-'));
  // Vitest runs with NODE_ENV "test", under which the bundler would compile JSX for React's
  // development runtime (several times slower to draw): the page is built as it ships.
  const avant = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await construire(dossierPage, sortie);
  } finally {
    process.env.NODE_ENV = avant;
  }
  const serveur = await servirDist(sortie, route);
  return {
    adresse: serveur.adresse,
    port: Number(new URL(serveur.adresse).port),
    async fermer() {
      await serveur.fermer();
      rmSync(sortie, { recursive: true, force: true });
    },
  };
}

async function construire(dossierPage: string, sortie: string): Promise<void> {
  await build({
    configFile: false,
    root: dossierPage,
    logLevel: 'warn',
    worker: { format: 'es' }, // as the application's build
    build: { outDir: sortie, emptyOutDir: true, target: 'es2022' },
  });
}
