// Benchmarks of the data core in Chromium, against baselines measured in the same run:
//
//   npx vitest run -c bench/core/vitest.config.ts
//
// The browser runs with a profile on disk (a persistent context), so IndexedDB writes
// reach the disk as they do in the application, not an in-memory incognito store.
//   1. enregistrerFiche of 2 000 new records one after another, against raw IndexedDB
//      puts of the same records in one read-write transaction each: records per second
//      as a ratio (goal ≥ 0.5). Also shown: the same records carrying their own id and
//      op_uuid, as a collaborator's creation arrives.
//   2. verifierJournal over 50 000 entries, against reading them all and computing the
//      SHA-256 of each entry's digest text: time ratio (goal ≤ 1.5).
//   3. Reading all five module stores holding 10 000 records each: the time, which bounds
//      the main device's 2-second sharing cycle.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { expect, it } from 'vitest';
import { argumentsChromium, cheminChromium } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import type {} from './page/mesures';
import { mediane, ratios, TOURS } from '../outils/statistiques';

it('mesures du cœur de données', async () => {
  const page = await construireEtServir(fileURLToPath(new URL('./page/', import.meta.url)));
  const profil = mkdtempSync(join(tmpdir(), 'velkor-profil-'));
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: cheminChromium,
    headless: true,
    args: argumentsChromium,
  });
  try {
    const onglet = await contexte.newPage();
    await onglet.goto(`${page.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });

    const e = await onglet.evaluate((t) => window.mesures.ecriture(2000, t), TOURS);
    const v = await onglet.evaluate((t) => window.mesures.verification(50_000, t), TOURS);
    const l = await onglet.evaluate((t) => window.mesures.lecture(10_000, t), TOURS);

    const parSeconde = (ms: number) => (2000 / ms) * 1000;
    const lignes = [
      `tours : ${TOURS} (médianes; ratios calculés tour par tour, mesure et référence voisines)`,
      `puts bruts ×2 000            : ${mediane(e.brut).toFixed(0)} ms, ${parSeconde(mediane(e.brut)).toFixed(0)} fiches/s`,
      `enregistrerFiche ×2 000      : ${mediane(e.coeur).toFixed(0)} ms, ${parSeconde(mediane(e.coeur)).toFixed(0)} fiches/s`,
      `  ratio fiches/s             : ${ratios(e.brut, e.coeur)} (objectif ≥ 0.5)`,
      `  id fourni (collaborateur)  : ${mediane(e.coeurAvecIds).toFixed(0)} ms, ratio ${ratios(e.brut, e.coeurAvecIds)}`,
      `verifierJournal ×50 000      : ${mediane(v.coeur).toFixed(0)} ms`,
      `lecture + 50 000 SHA-256     : ${mediane(v.brut).toFixed(0)} ms`,
      `  ratio temps                : ${ratios(v.coeur, v.brut)} (objectif ≤ 1.5)`,
      `lecture 5 modules × 10 000   : ${mediane(l.coeur).toFixed(0)} ms (min ${Math.min(...l.coeur).toFixed(0)}, max ${Math.max(...l.coeur).toFixed(0)})`,
    ];
    console.log(lignes.join('\n'));
    expect(e.coeur).toHaveLength(TOURS);
  } finally {
    await contexte.close();
    rmSync(profil, { recursive: true, force: true });
    await page.fermer();
  }
});
