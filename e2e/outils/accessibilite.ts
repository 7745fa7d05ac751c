// The automated accessibility sweep: axe-core (the npm package's own file, read as it is)
// run inside the page against WCAG 2.0 and 2.1 levels A and AA. A failure names each
// violated rule, its impact, the elements (CSS selectors) and axe's short summary, so
// that the message says what to fix.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

const source = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

export const reglesWcag = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

/** Both themes, the light one last so that a flow goes on as it was. */
export const themes = ['sombre', 'clair'] as const;
/** A phone and a desktop window; the page is put back at its own size after a sweep. */
export const largeurs = [360, 1280] as const;

export interface Violation {
  regle: string;
  impact: string;
  aide: string;
  elements: { cible: string; resume: string }[];
}

/** Runs axe on the page as it stands; every A/AA violation, in a plain form. */
export async function violationsAxe(page: Page): Promise<Violation[]> {
  // evaluated by the driver: the page's Content-Security-Policy does not apply to it
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(source);
  return page.evaluate(async (tags) => {
    const axe = (window as unknown as { axe: typeof import('axe-core') }).axe;
    const { violations } = await axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] });
    return violations.map((v) => ({
      regle: v.id,
      impact: v.impact ?? '',
      aide: v.help,
      elements: v.nodes.map((n) => ({
        cible: n.target.map(String).join(' >> '),
        resume: (n.failureSummary ?? '').replace(/\s+/g, ' ').trim(),
      })),
    }));
  }, reglesWcag);
}

export function decrireViolations(violations: Violation[]): string {
  return violations
    .map((v) => [`${v.regle} (${v.impact}) — ${v.aide}`, ...v.elements.map((e) => `    ${e.cible} : ${e.resume}`)].join('\n'))
    .join('\n');
}

/** Sets the theme on the root element, as the theme button does, without storing it. */
export function appliquerTheme(page: Page, theme: string) {
  return page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
}

/**
 * The screen as it stands, at each of `largeurs` in both themes: fails on any A/AA
 * violation, naming the screen, the width and the theme. The page gets its size and its
 * theme back afterwards, so the flow that called it goes on unchanged.
 */
export async function verifierAccessibilite(page: Page, ecran: string, tailles: readonly number[] = largeurs) {
  const taille = page.viewportSize();
  const themeInitial = await page.evaluate(() => document.documentElement.dataset.theme ?? 'clair');
  const constats: string[] = [];
  for (const largeur of tailles) {
    if (taille) await page.setViewportSize({ width: largeur, height: largeur < 640 ? 740 : 800 });
    for (const theme of themes) {
      await appliquerTheme(page, theme);
      // the layout of the new width settles (resize observers, the phone test) before axe reads it
      await page.evaluate(() => new Promise((fin) => requestAnimationFrame(() => requestAnimationFrame(fin))));
      const violations = await violationsAxe(page);
      if (violations.length > 0) constats.push(`${ecran} à ${largeur} px, thème ${theme} :\n${decrireViolations(violations)}`);
    }
  }
  if (taille) await page.setViewportSize(taille);
  await appliquerTheme(page, themeInitial);
  expect.soft(constats.join('\n\n'), `violations WCAG A/AA — ${ecran}`).toBe('');
}
