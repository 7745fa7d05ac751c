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
//   2. on the results screen itself, charts shown, from a key press in a fictive mark's
//      field to the next frame once the unit's average changed (goal under one frame,
//      16 ms), beside the same for a plain field echoing its text on the same page (the
//      frame's own cost);
//   3. the same key press with the charts hidden: the charts' share of a keystroke, as the
//      ratio of the two (goal ≤ 1.5). The field is a unit of the last year (Master 2,
//      96 dated marks), whose fictive mark moves a semester's bar and ends the year's
//      curve with a dashed segment: the costliest case for the charts.
// VELKOR_TOURS sets the rounds (5), VELKOR_FOIS the runs timed per round (1000).

import { fileURLToPath } from 'node:url';
import type { Locator } from 'playwright-core';
import { expect, it } from 'vitest';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { mediane, ratios, resume, TOURS } from '../outils/statistiques';
import { textesGraphiques as TG } from '../../frontend/resultats/textes-graphiques';
import type {} from './page/mesures';

const FOIS = Number(process.env.VELKOR_FOIS ?? 1000);
const FRAPPES = 20;
// the first unit of Master 2 (the course's last year)
const UNITE = 'UE-8-1';

it('résultats LMD recalculés à chaque frappe (Chromium)', async () => {
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page/', import.meta.url)));
  try {
    const m = await onglet.evaluate(([t, f]) => window.mesuresResultats.calcul(t, f), [TOURS, FOIS] as const);
    expect(m.tours).toHaveLength(TOURS);
    expect([m.unites, m.notes, m.aVerifier]).toEqual([80, 480, 0]);

    await onglet.evaluate(() => window.mesuresResultats.afficherEcran());
    const champ = onglet.getByRole('textbox', { name: `Note fictive pour ${UNITE}`, exact: true });
    await champ.waitFor();
    const figures = onglet.getByRole('figure');
    const basculer = async (afficher: boolean) => {
      await onglet.getByRole('button', { name: afficher ? TG.afficher : TG.masquer, exact: true }).click();
      if (afficher) await figures.nth(2).waitFor();
      else await figures.first().waitFor({ state: 'detached' });
    };
    await figures.nth(2).waitFor();
    // 96 dated marks in the last year: one point each on its curve
    expect(await figures.nth(1).locator('[data-actif]').count()).toBe(96);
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
    const sansGraphiques: number[] = [];
    const temoin: number[] = [];
    const moyenne = `tr[data-ue="${UNITE}"] td:nth-child(4)`;
    // untimed key presses first, so that neither variant's first round pays the compiling
    await taper(champ, moyenne);
    for (let t = 0; t < TOURS; t++) {
      temoin.push(...(await taper(onglet.getByRole('textbox', { name: 'Témoin' }), '#echo')));
      frappes.push(...(await taper(champ, moyenne)));
      await basculer(false);
      sansGraphiques.push(...(await taper(champ, moyenne)));
      await basculer(true);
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
        `frappe → image suivante, écran         : ${resume(frappes, 1)} ms sur ${frappes.length} frappes, graphiques affichés (objectif < 16 ms)`,
        `frappe → image suivante, sans graphiques : ${resume(sansGraphiques, 1)} ms`,
        `  ratio avec / sans graphiques         : ${ratios(frappes, sansGraphiques)} (objectif ≤ 1,5)`,
        `frappe → image suivante, champ témoin  : ${resume(temoin, 1)} ms`,
        `  ratio écran / témoin (par frappe)    : ${ratios(frappes, temoin)}`,
      ].join('\n'),
    );
  } finally {
    await fermer();
  }
});
