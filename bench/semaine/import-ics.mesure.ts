// The timetable import from a calendar file (.ics) in Chromium, against baselines measured
// in the same run:
//
//   npx vitest run -c bench/semaine/ics-vitest.config.ts
//
// A page built from the front end's sources (a production build, as the application
// ships) imports a university's export of 2 000 events (one in ten a weekly series of 13
// weeks with a week excluded, each series with an occurrence moved, in the Paris zone of
// the file; the other classes single, in UTC, floating or Paris time): some 4 000 sessions
// once the repetitions are expanded. The browser keeps its profile on disk, so the writes
// reach the disk as in the application, and the page runs in the Paris zone.
//   - time from the file's text to the sessions written (read in slices as the dialog reads
//     it, grouped, planned with the suggested units, written in one transaction), as a
//     ratio to the calendar library parsing the same text alone (goal ≤ 2), round by round;
//   - for scale, as ratios of the same import: to the library's own walk of every event and
//     occurrence (parsing, expanding, overrides: what any reading must do), and to that walk
//     plus the same records and their chained journal entries put by one transaction's
//     requests (the storage's own pace);
//   - the same file imported again over the sessions of the first (every one an update);
//   - the longest main-thread task during the import (Long Tasks API: tasks over 50 ms are
//     reported; goal: none over 100 ms), and the largest gap of a 20 ms heartbeat.
// The goals are reported, not asserted; an import that fails or duplicates fails the run.
// VELKOR_TOURS sets the number of rounds (5), VELKOR_EVENEMENTS the events (2 000).

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { expect, it } from 'vitest';
import { argumentsChromium, cheminChromium } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import { ratios, resume, resumeDurees, resumeTaches, TOURS } from '../outils/statistiques';
import type {} from './page-ics/mesures';

const EVENEMENTS = Number(process.env.VELKOR_EVENEMENTS ?? 2000);

it(`import d'un emploi du temps de ${EVENEMENTS} événements (Chromium)`, async () => {
  const page = await construireEtServir(fileURLToPath(new URL('./page-ics/', import.meta.url)));
  const profil = mkdtempSync(join(tmpdir(), 'velkor-profil-'));
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: cheminChromium,
    headless: true,
    timezoneId: 'Europe/Paris',
    args: [...argumentsChromium, '--js-flags=--expose-gc'],
  });
  try {
    const onglet = await contexte.newPage();
    await onglet.goto(`${page.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });

    const m = await onglet.evaluate(([n, t]) => window.mesuresIcs.importIcs(n, t), [EVENEMENTS, TOURS] as const);

    const durees = (serie: readonly { duree: number }[]) => serie.map((x) => x.duree);
    const parcoursEtTransaction = m.parcours.map((p, i) => p.duree + m.transaction[i]!.duree);
    const lignes = [
      `tours : ${TOURS} (médianes [min–max]; ratios calculés tour par tour)`,
      `fichier                              : ${EVENEMENTS} événements, ${(m.octets / 1024).toFixed(0)} Kio, ${m.occurrences} séances dépliées`,
      `analyse seule (ICAL.parse)           : ${resumeDurees(m.analyse)} ms (plus longue tâche : ${resumeTaches(m.analyse)})`,
      `parcours de la bibliothèque          : ${resumeDurees(m.parcours)} ms (analyse + répétitions + exceptions)`,
      `une transaction (fiches + journal)   : ${resumeDurees(m.transaction)} ms (plus longue tâche : ${resumeTaches(m.transaction)})`,
      `import (texte → séances écrites)     : ${resumeDurees(m.importation)} ms`,
      `  ratio / analyse seule              : ${ratios(durees(m.importation), durees(m.analyse))} (objectif ≤ 2)`,
      `  ratio / parcours                   : ${ratios(durees(m.importation), durees(m.parcours))}`,
      `  ratio / parcours + transaction     : ${ratios(durees(m.importation), parcoursEtTransaction)}`,
      `  plus longue tâche                  : ${resumeTaches(m.importation)} (objectif ≤ 100 ms; 0 = aucune > 50 ms)`,
      `  dont lecture en tranches           : ${resumeDurees(m.lecture)} ms (plus longue tâche : ${resumeTaches(m.lecture)})`,
      `  dont écriture du plan              : ${resumeDurees(m.ecriture)} ms (plus longue tâche : ${resumeTaches(m.ecriture)})`,
      `second import (${m.occurrences} mises à jour)  : ${resumeDurees(m.miseAJour)} ms` +
        ` (ratio / parcours + transaction : ${ratios(durees(m.miseAJour), parcoursEtTransaction)};` +
        ` plus longue tâche : ${resume(m.miseAJour.map((x) => x.plusLongue))} ms)`,
    ];
    console.log(lignes.join('\n'));
    expect(m.importation).toHaveLength(TOURS);
  } finally {
    await contexte.close();
    rmSync(profil, { recursive: true, force: true });
    await page.fermer();
  }
});
