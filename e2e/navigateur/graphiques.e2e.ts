// The charts of the results and of the budget in Chromium, with the examples loaded: each
// screen shows its charts, a mark focused names what it stands for (an exam and its
// effect, a month and its amounts, a fee deadline), the arrow keys go from mark to mark,
// a fictive mark continues the year's curve, and axe-core finds no WCAG A/AA violation on
// either screen (charts' data tables opened) at 360 and 1280 px in both themes.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { textesBudget as TB } from '../../frontend/budget/textes';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesResultats as T } from '../../frontend/resultats/textes';
import { textesGraphiques as TG } from '../../frontend/resultats/textes-graphiques';
import { textesTableauDeBord } from '../../frontend/shell/textes';
import { textesGraphiques as TC } from '../../frontend/ui/graphiques/textes';
import { premierDemarrage } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { EcranResultatsModele } from '../modeles/resultats';
import { verifierAccessibilite } from '../outils/accessibilite';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
// each screen is read by axe four times (two widths, two themes)
const DELAI = 300_000;

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());
let dossier: string;
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'velkor-graphiques-'));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

async function avecExemples() {
  contexte = await nouveauContexte(banc.navigateur, 1280, 900);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  await premierDemarrage(page);
  await page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
  await page.getByRole('status').waitFor();
}

const graphique = (titre: string) => page.getByRole('figure', { name: titre, exact: true });
const infobulle = (figure: Locator) => figure.locator('.velkor-infobulle');
// amounts and numbers are written with narrow and no-break spaces between groups of digits
const texte = async (l: Locator) => (await l.innerText()).replace(/[\u00a0\u202f]/g, ' ');
const nom = async (l: Locator) => ((await l.getAttribute('aria-label')) ?? '').replace(/[\u00a0\u202f]/g, ' ');

/** The results statement downloaded, its text read with poppler. */
async function texteReleve(): Promise<string> {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download', { timeout: 60_000 }),
    page.getByRole('button', { name: T.releve }).click(),
  ]);
  const chemin = join(dossier, telechargement.suggestedFilename());
  await telechargement.saveAs(chemin);
  return execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
}

/** Every chart's data tables opened, so that the sweep reads them too. */
async function ouvrirDonnees() {
  for (const resume of await page.getByText(TC.donnees, { exact: true }).all()) await resume.click();
}

/** At the phone's width, each drawing stays inside the window. */
async function tientEn360(figures: Locator) {
  await page.setViewportSize({ width: 360, height: 740 });
  await page.evaluate(() => new Promise((fin) => requestAnimationFrame(() => requestAnimationFrame(fin))));
  const droites = await figures
    .locator('svg[role="group"]')
    .evaluateAll((svgs) => svgs.map((s) => s.getBoundingClientRect().right));
  expect(droites.length).toBeGreaterThan(0);
  for (const droite of droites) expect(droite).toBeLessThanOrEqual(360);
  await page.setViewportSize({ width: 1280, height: 900 });
}

describe('les graphiques', () => {
  it(
    'résultats : semestres, moyenne de l’année, effet de chaque note ; un point nommé au focus ; notes fictives en pointillés',
    async () => {
      await avecExemples();
      await new EcranResultatsModele(page).ouvrir();
      // The examples' Licence 2 — S3: the resit of 8.5 in UE-L2-302 (5 credits) on 19/06/2026,
      // a CC of 14.5 in UE-L2-303 (4 credits) on 20/11/2026, an exam still to sit in UE-L2-301.
      const semestres = graphique(TG.semestres.titre);
      await semestres.waitFor();
      expect(await nom(semestres.locator('[data-actif]').first())).toBe('Licence 2 — S3 : 11,17/20, Incomplet');

      const evolution = graphique(TG.evolution.titre('Licence 2'));
      expect(await evolution.locator('[data-actif]').evaluateAll((p) => p.map((e) => e.getAttribute('aria-label')))).toEqual([
        '19/06/2026 : moyenne 8,5/20 après EXM-SDX-203',
        '20/11/2026 : moyenne 11,17/20 après EXM-SDX-201',
      ]);

      // the marks' effects, largest first: 11.17 with both, 14.5 without the resit, 8.5 without the CC
      const effets = graphique(TG.effets.titre);
      const premier = effets.locator('[data-actif]').first();
      await premier.focus();
      expect(await texte(infobulle(effets))).toBe('EXM-SDX-201 (UE-L2-303, Contrôle continu (CC), 14,5/20) : +2,67');
      expect(await nom(premier)).toBe(await texte(infobulle(effets)));
      await page.keyboard.press('ArrowDown');
      expect(await texte(infobulle(effets))).toBe('EXM-SDX-203 (UE-L2-302, Session de rattrapage, 8,5/20) : −3,33');
      await page.keyboard.press('Tab');
      await infobulle(effets).waitFor({ state: 'detached' });
      // one stop of the Tab key per chart: the next one is past the drawing
      expect(await effets.locator('[data-actif]:focus').count()).toBe(0);

      // a fictive 12 for the exam still to sit (coefficient 3, 6 credits): (72 + 42.5 + 58) / 15
      await new EcranResultatsModele(page).noteFictive('UE-L2-301').fill('12');
      await evolution.getByRole('img', { name: TG.evolution.pointFictif('11,5/20') }).waitFor();
      await evolution.locator('path[stroke-dasharray]').waitFor();
      await semestres.getByRole('img', { name: /^Licence 2 — S3 : 11,5\/20, .*\(avec notes fictives\)$/ }).waitFor();

      // the statement prints the charts (a) and (b), as vectors with their titles
      const releve = await texteReleve();
      expect(releve).toContain(TG.releve.semestres);
      expect(releve).toContain(TG.releve.evolution('Licence 2'));

      await tientEn360(page.getByRole('figure'));
      await ouvrirDonnees();
      await verifierAccessibilite(page, 'résultats et graphiques');
    },
    DELAI,
  );

  it(
    'budget : entrées, sorties et solde du mois, échéances de frais à payer sur l’axe',
    async () => {
      await avecExemples();
      const ecran = new EcranModuleModele(page);
      await ecran.ouvrir(moduleParId('module5')!.nom);
      const budget = graphique(TB.titre);
      await budget.waitFor();
      // the examples: 75 000 in, 25 000 and 7 500 out, all in November 2026
      const mois = budget.locator('[data-actif]').first();
      await mois.focus();
      expect(await texte(infobulle(budget))).toBe('novembre 2026 : entrées 75 000 FCFA, sorties 32 500 FCFA, solde 42 500 FCFA');
      // the fees with something left to pay: 5 000 by 15/12/2026, 3 000 by 10/01/2027
      await page.keyboard.press('ArrowRight');
      expect(await texte(infobulle(budget))).toMatch(/^Échéance du 15\/12\/2026, ADM-SDX-302 — .* : 5 000 FCFA à payer$/);
      await page.keyboard.press('End');
      expect(await texte(infobulle(budget))).toMatch(/^Échéance du 10\/01\/2027, ADM-SDX-303 — .* : 3 000 FCFA à payer$/);
      // the list is still there under the chart
      await ecran.compteur().getByText(/^3 /).waitFor();

      await tientEn360(budget);
      await ouvrirDonnees();
      await verifierAccessibilite(page, 'budget et graphique');
    },
    DELAI,
  );
});
