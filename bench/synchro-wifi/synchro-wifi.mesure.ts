// The main device's Wi-Fi cycle with 5 × 5 000 records in Chromium, against a baseline
// measured in the same run:
//
//   npx vitest run -c bench/synchro-wifi/vitest.config.ts
//
// A page built from the front end's sources holds 5 000 example-like records per module;
// the application's Wi-Fi control runs its cycle over the desktop window's own bridge
// script, whose channel stands in for the host (the server's work is in another process).
//   - cycle: one pull handing over one collaborator change, the change written through
//     the record store, the whole snapshot rebuilt from the database and published;
//   - baseline: reading the five stores + one JSON.stringify of them + one bridge round
//     trip of that text; ratio cycle / baseline round by round (goal ≤ 1.5);
//   - the longest main-thread task during the cycles (goal ≤ 50 ms; Long Tasks API, so a
//     task under 50 ms counts as 0) and a 20 ms heartbeat's largest gap;
//   - a cycle with nothing pulled and nothing written: it must not publish.
// VELKOR_TOURS sets the rounds (3), VELKOR_FICHES the records per module (5 000).

import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { resume, resumeDurees, resumeTaches } from '../outils/statistiques';
import type {} from './page/mesures';

const TOURS = Number(process.env.VELKOR_TOURS ?? 3);
const PAR_MODULE = Number(process.env.VELKOR_FICHES ?? 5000);

it('cycle Wi-Fi de 5 × 5 000 fiches (Chromium)', async () => {
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page/', import.meta.url)));
  try {
    const m = await onglet.evaluate(([n, t]) => window.mesuresSynchroWifi.cycle(n, t), [PAR_MODULE, TOURS] as const);
    const duree = resumeDurees;
    const tache = resumeTaches;
    console.log(
      [
        `tours : ${TOURS} (médianes [min–max]; ratios calculés tour par tour)`,
        `fiches                               : ${m.total}; instantané ${(m.caracteres / 2 ** 20).toFixed(1)} Mio`,
        `référence (lecture + JSON + pont)    : ${duree(m.reference)} ms`,
        `cycle (tirage, écriture, publication): ${duree(m.cycles)} ms`,
        `  ratio à la référence               : ${resume(
          m.cycles.map((c, i) => c.duree / m.reference[i]!.duree),
          2,
        )} (objectif ≤ 1.5)`,
        `  plus longue tâche                  : ${tache(m.cycles)} (objectif ≤ 50 ms)`,
        `référence, plus longue tâche         : ${tache(m.reference)}`,
        `cycle sans changement (sans envoi)   : ${duree(m.sansChangement)} ms; plus longue tâche ${tache(m.sansChangement)}`,
      ].join('\n'),
    );
    expect(m.cycles).toHaveLength(TOURS);
  } finally {
    await fermer();
  }
});
