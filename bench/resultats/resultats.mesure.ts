// The LMD results of a long course recomputed at each fictive keystroke, in Chromium,
// against a baseline measured in the same run:
//
//   npx vitest run -c bench/resultats/vitest.config.ts
//
// 80 units (the six Licence semesters of 8 units and the two Master years of 16: ten
// semesters' worth) with 6 marks each, year compensation and an eliminatory mark on.
//   1. what one fictive keystroke computes (every figure and needed mark again, over the
//      records the screen read at load), as a ratio to the screen's reading of the same
//      records from memory (the source a collaborator's browser reads through) — goal ≤ 3
//      — and, for scale, to a bare loop reading each field the computation reads; the
//      computation at load (records read again) is printed beside it;
//   2. on the results screen itself, from a key press in a fictive mark's field to the
//      next frame once the unit's average changed (goal under one frame, 16 ms), beside
//      the same for a plain field echoing its text on the same page (the frame's own cost).
// VELKOR_TOURS sets the rounds (5), VELKOR_FOIS the runs timed per round (1000).

import { fileURLToPath } from 'node:url';
import type { Locator } from 'playwright-core';
import { expect, it } from 'vitest';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { mediane, ratios, resume, TOURS } from '../outils/statistiques';
import type {} from './page/mesures';

const FOIS = Number(process.env.VELKOR_FOIS ?? 1000);
const FRAPPES = 20;

it('résultats LMD recalculés à chaque frappe (Chromium)', async () => {
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page/', import.meta.url)));
  try {
    const m = await onglet.evaluate(([t, f]) => window.mesuresResultats.calcul(t, f), [TOURS, FOIS] as const);
    expect(m.tours).toHaveLength(TOURS);
    expect([m.unites, m.notes, m.aVerifier]).toEqual([80, 480, 0]);

    await onglet.evaluate(() => window.mesuresResultats.afficherEcran());
    const champ = onglet.getByRole('textbox', { name: /^Note fictive pour / }).first();
    await champ.waitFor();
    /** Key presses in a field, each timed to the next frame once `selecteur` changed. */
    const taper = async (champ: Locator, selecteur: string) => {
      await champ.focus();
      const durees: number[] = [];
      for (let i = 0; i < FRAPPES; i++) {
        await onglet.evaluate((s) => window.mesuresResultats.armerFrappe(s), selecteur);
        await onglet.keyboard.press(i % 2 === 0 ? '7' : 'Backspace');
        durees.push(await onglet.evaluate(() => window.attenteFrappe!));
      }
      return durees;
    };
    // interleaved in rounds, so that a busy moment of the machine falls on both
    const frappes: number[] = [];
    const temoin: number[] = [];
    for (let t = 0; t < TOURS; t++) {
      temoin.push(...(await taper(onglet.getByRole('textbox', { name: 'Témoin' }), '#echo')));
      frappes.push(...(await taper(champ, 'tr[data-ue] td:nth-child(4)')));
    }

    const ms = (x: number) => x.toFixed(3);
    const calcul = m.tours.map((t) => t.calcul);
    console.log(
      [
        `tours : ${TOURS} × ${FOIS} calculs (médianes [min–max]; ratios tour par tour)`,
        `parcours                                : ${m.unites} UE, ${m.notes} notes, ${m.periodes} semestres ou années`,
        `calcul d'une frappe (note fictive)     : ${ms(mediane(calcul))} ms`,
        `calcul au chargement (fiches relues)   : ${ms(mediane(m.tours.map((t) => t.complet)))} ms`,
        `lecture des fiches en mémoire (source) : ${ms(mediane(m.tours.map((t) => t.lecture)))} ms`,
        `  ratio calcul / lecture               : ${ratios(
          calcul,
          m.tours.map((t) => t.lecture),
        )} (objectif ≤ 3)`,
        `boucle nue sur les champs lus          : ${ms(mediane(m.tours.map((t) => t.boucle)))} ms`,
        `  ratio calcul / boucle nue            : ${ratios(
          calcul,
          m.tours.map((t) => t.boucle),
        )}`,
        `frappe → image suivante, écran         : ${resume(frappes, 1)} ms sur ${frappes.length} frappes (objectif < 16 ms)`,
        `frappe → image suivante, champ témoin  : ${resume(temoin, 1)} ms`,
        `  ratio écran / témoin (par frappe)    : ${ratios(frappes, temoin)}`,
      ].join('\n'),
    );
  } finally {
    await fermer();
  }
});
