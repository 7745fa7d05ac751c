// The CSV import of a module in Chromium, against a baseline measured in the same run:
//
//   npx vitest run -c bench/documents/csv-vitest.config.ts
//
// A page built from the front end's sources (a production build, as the application
// ships) imports an exported file of 5 000 teaching units through the module screen's
// write functions on the main device (all rows in one transaction), puts the same 5 000
// records and their 5 000 chained journal entries by one transaction's requests (the
// storage's own pace), and, as the earlier baseline, writes them by as many calls of the
// record store's write (enregistrerFiche). The browser keeps its profile on disk, so the
// writes reach the disk as in the application.
//   - time of the import / time of the one-transaction put, round by round (goal ≤ 2),
//     and / time of the 5 000 single writes (the earlier figure);
//   - the longest main-thread task during the import (tasks over 50 ms are reported;
//     goal: none over 100 ms): the page keeps answering while the rows go in;
//   - the import's own work, with a write that stores nothing: what it adds per row.
// VELKOR_TOURS sets the number of rounds (5).

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { expect, it } from 'vitest';
import { argumentsChromium, cheminChromium } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import type {} from './csv-page/mesures';
import { mediane, ratios, TOURS } from '../outils/statistiques';

const LIGNES = 5000;

it('import CSV de 5 000 lignes (Chromium)', async () => {
  const page = await construireEtServir(fileURLToPath(new URL('./csv-page/', import.meta.url)));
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

    const m = await onglet.evaluate(([n, t]) => window.mesuresCsv.importCsv(n, t), [LIGNES, TOURS] as const);

    const parSeconde = (ms: number) => ((LIGNES / ms) * 1000).toFixed(0);
    const tache = (ms: number) => (ms === 0 ? 'aucune > 50 ms' : `${ms.toFixed(0)} ms`);
    const lignes = [
      `tours : ${TOURS} (médianes; ratios calculés tour par tour, mesure et références voisines)`,
      `fichier                          : ${LIGNES} lignes, ${(m.octets / 1024).toFixed(0)} Kio`,
      `une transaction (fiches+journal) : ${mediane(m.transaction).toFixed(0)} ms, ${parSeconde(mediane(m.transaction))} fiches/s` +
        ` (plus longue tâche : ${tache(Math.max(...m.plusLonguesTransaction))})`,
      `enregistrerFiche ×${LIGNES}          : ${mediane(m.reference).toFixed(0)} ms, ${parSeconde(mediane(m.reference))} fiches/s`,
      `import CSV de ${LIGNES} lignes       : ${mediane(m.importation).toFixed(0)} ms, ${parSeconde(mediane(m.importation))} lignes/s`,
      `  ratio / une transaction        : ${ratios(m.importation, m.transaction)} (objectif ≤ 2)`,
      `  ratio / ${LIGNES} écritures       : ${ratios(m.importation, m.reference)} (ancienne référence)`,
      `  plus longue tâche (import)     : ${tache(Math.max(...m.plusLongues))} (objectif ≤ 100 ms)` +
        ` (écritures seules : ${tache(Math.max(...m.plusLonguesReference))})`,
      `  travail propre de l'import   : ${mediane(m.travailPropre).toFixed(0)} ms (écriture qui ne stocke rien ;` +
        ` plus longue tâche : ${tache(Math.max(...m.plusLonguesPropre))})`,
    ];
    console.log(lignes.join('\n'));
    expect(m.importation).toHaveLength(TOURS);
  } finally {
    await contexte.close();
    rmSync(profil, { recursive: true, force: true });
    await page.fermer();
  }
});
