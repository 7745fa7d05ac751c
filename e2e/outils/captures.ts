// Screenshots kept in build/captures for a person to look at; a page that overflows the
// window sideways fails the test before it is taken.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

const dossierCaptures = new URL('../../build/captures/', import.meta.url).pathname;

export async function capturer(page: Page, nom: string) {
  expect(
    await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth),
    `${nom} déborde`,
  ).toBeLessThanOrEqual(0);
  mkdirSync(dossierCaptures, { recursive: true });
  await page.screenshot({ path: `${dossierCaptures}${nom}.png`, fullPage: true });
}
