// The statement PDF in Chromium, against a baseline measured in the same run:
//
//   npx vitest run -c bench/documents/pdf-vitest.config.ts
//
// A page built from the front end's sources (a production build, as the application
// ships) builds the statement of the fee records module in portrait (6 columns), as the
// application does: the document data (donneesEtat) then construirePdf, through the PDF
// worker. The baseline is pdfmake laying out the same table bare (the same cells as plain
// texts, one repeated header row, the same column shares, text size and margins, no cell
// style, header band, title, signature or footer), sent as a ready definition through the
// same worker (construirePdfDefinition).
//   - time of the statement / time of the bare table, 1 000 records (goal ≤ 1.2);
//   - time of 2 000 records / time of 1 000 records (goal ≤ 2.2: linear);
//   - the longest main-thread task while the 1 000-record statement builds (goal: none
//     over 100 ms), from the Long Tasks API and, as a check, the largest gap of a
//     setTimeout heartbeat and of a requestAnimationFrame one; the same during the bare
//     table and during a second of nothing (what the machine alone does to the gaps),
//     with the time of the statement's data and the number of progress reports that
//     reached the page (each one a task of the main thread).
// The goals are reported, not asserted; a build that gives no PDF fails the run.
// VELKOR_TOURS sets the number of rounds (5).

import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { lancerChromium, nouveauContexte } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import type {} from './pdf-page/mesures';
import { mediane, ratios, TOURS } from '../outils/statistiques';

it('état PDF de 1 000 et 2 000 frais (Chromium)', async () => {
  const page = await construireEtServir(fileURLToPath(new URL('./pdf-page/', import.meta.url)));
  const navigateur = await lancerChromium();
  try {
    const onglet = await (await nouveauContexte(navigateur)).newPage();
    const erreurs: string[] = [];
    onglet.on('pageerror', (e) => erreurs.push(e.message));
    await onglet.goto(`${page.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });

    const r = await onglet.evaluate((t) => window.mesuresPdf.etatPdf(t), TOURS);
    const { mesures: m, pdf } = r;
    const duree = (cas: keyof typeof m) => m[cas].map((c) => c.duree);
    const ms = (cas: keyof typeof m) => `${mediane(duree(cas)).toFixed(0)} ms`.padStart(8);
    const doc = (cas: keyof typeof pdf) => `${pdf[cas].pages} p., ${(pdf[cas].octets / 1024).toFixed(0)} Kio`;
    // worst round, then the median one
    const pire = (valeurs: number[]) =>
      `${Math.max(...valeurs).toFixed(0)} (${mediane(valeurs).toFixed(0)})`.padStart(10) + ' ms';
    const filPrincipal = (nom: string, c: { plusLongue: number; ecartMinuteur: number; ecartImage: number }[]) =>
      `  ${nom.padEnd(32)} ${pire(c.map((x) => x.plusLongue))}   ${pire(c.map((x) => x.ecartMinuteur))}` +
      `   ${pire(c.map((x) => x.ecartImage))}`;
    const lignes = [
      `tours : ${TOURS} (médianes ; ratios calculés tour par tour [min–max])`,
      `état des frais, A4 ${r.orientation === 'portrait' ? 'portrait' : 'paysage'}, ${r.colonnes} colonnes, par le travailleur PDF`,
      `                                   1 000 fiches                 2 000 fiches`,
      `état (donneesEtat + construirePdf) ${ms('etat1000')} (${doc('etat1000')})   ${ms('etat2000')} (${doc('etat2000')})`,
      `tableau nu (pdfmake seul)          ${ms('nu1000')} (${doc('nu1000')})   ${ms('nu2000')} (${doc('nu2000')})`,
      `ratio état / tableau nu, 1 000     : ${ratios(duree('etat1000'), duree('nu1000'))} (objectif ≤ 1.2)`,
      `ratio 2 000 / 1 000, état          : ${ratios(duree('etat2000'), duree('etat1000'))} (objectif ≤ 2.2)` +
        ` ; tableau nu : ${ratios(duree('nu2000'), duree('nu1000'))}`,
      `fil principal, pire tour (médian)   tâche longue    écart setTimeout   écart rAF`,
      filPrincipal('pendant l’état de 1 000', m.etat1000),
      filPrincipal('pendant le tableau nu de 1 000', m.nu1000),
      filPrincipal('à vide (1 s)', r.repos),
      `  objectif : aucune tâche > 100 ms pendant l’état (Long Tasks : seules celles > 50 ms comptent, 0 sinon)`,
      `  donneesEtat de 1 000 fiches, sur le fil principal : ${pire(r.preparation).trim()}`,
      `  rapports de progression reçus par la page : état ${r.rapports.etat1000}, tableau nu ${r.rapports.nu1000} (1 000 fiches)`,
    ];
    console.log(lignes.join('\n'));
    expect(erreurs).toEqual([]);
    for (const cas of ['etat1000', 'nu1000', 'etat2000', 'nu2000'] as const) {
      expect(m[cas]).toHaveLength(TOURS);
      expect(pdf[cas].pages).toBeGreaterThan(10);
    }
  } finally {
    await navigateur.close();
    await page.fermer();
  }
});
