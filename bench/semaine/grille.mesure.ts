// The week screen over a year of 5 000 timetable records, in Chromium, against a baseline
// measured in the same run:
//
//   npx vitest run -c bench/semaine/grille-vitest.config.ts
//
// 1. first draw (the four tables read from memory, sorted into days, the week drawn, to the
//    next frame) — under 100 ms, and as a ratio to the screen's reading of the same
//    records from memory (the source a collaborator's browser reads through): goal ≤ 3;
// 2. a click on "Semaine suivante" to the frame after the next week is drawn — under 100 ms,
//    and the same ratio;
// and the longest main-thread task meanwhile. VELKOR_TOURS sets the rounds (5).

import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { ratios, resume, TOURS } from '../outils/statistiques';
import type { Tour } from './page-grille/mesures';

const LECTURES = 20;

it('semaine de 5 000 séances (Chromium)', async () => {
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page-grille/', import.meta.url)));
  try {
    const tours: Tour[] = [];
    // a first round warms the engine up and is not counted
    await onglet.evaluate((n) => window.mesuresSemaine.tour(n), LECTURES);
    for (let t = 0; t < TOURS; t++) tours.push(await onglet.evaluate((n) => window.mesuresSemaine.tour(n), LECTURES));
    expect(tours.every((t) => t.elements > 50)).toBe(true);
    const serie = (cle: keyof Tour) => tours.map((t) => t[cle]);
    console.log(
      [
        `tours : ${TOURS} (médianes [min–max]; ratios tour par tour)`,
        `éléments dessinés dans une semaine       : ${resume(serie('elements'))}`,
        `lecture des fiches en mémoire (source)   : ${resume(serie('lecture'), 2)} ms`,
        `calcul d'un premier affichage            : ${resume(serie('calcul'), 2)} ms`,
        `  ratio calcul / lecture                 : ${ratios(serie('calcul'), serie('lecture'))} (objectif ≤ 3)`,
        `calcul de « Semaine suivante »           : ${resume(serie('calculSuivante'), 2)} ms`,
        `  ratio calcul / lecture                 : ${ratios(serie('calculSuivante'), serie('lecture'))} (objectif ≤ 3)`,
        `premier affichage                        : ${resume(serie('premierAffichage'), 1)} ms (objectif < 100 ms)`,
        `  ratio premier affichage / lecture      : ${ratios(serie('premierAffichage'), serie('lecture'))} (objectif ≤ 3)`,
        `« Semaine suivante »                     : ${resume(serie('suivante'), 1)} ms (objectif < 100 ms)`,
        `  ratio semaine suivante / lecture       : ${ratios(serie('suivante'), serie('lecture'))} (objectif ≤ 3)`,
        `texte témoin changé → image suivante     : ${resume(serie('temoin'), 1)} ms`,
        `tâche la plus longue (premier affichage) : ${resume(serie('plusLongue'))} ms`,
      ].join('\n'),
    );
  } finally {
    await fermer();
  }
});
