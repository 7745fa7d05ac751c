// Debian's Chromium driven by Playwright. The machine has no outside network, so every
// background service of the browser that would reach it is switched off.

import { chromium, type Browser, type BrowserContext, type LaunchOptions } from 'playwright-core';

export const cheminChromium = process.env.VELKOR_CHROMIUM ?? '/usr/bin/chromium';

export const argumentsChromium = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-dev-shm-usage',
  // Collaborator pages are reached through a LAN-like name over plain HTTP, which is not
  // a secure context, as on a phone.
  '--host-resolver-rules=MAP velkor.lan 127.0.0.1',
];

export async function lancerChromium(options: LaunchOptions = {}): Promise<Browser> {
  return chromium.launch({
    executablePath: cheminChromium,
    headless: true,
    ...options,
    args: [...argumentsChromium, ...(options.args ?? [])],
  });
}

/**
 * A window of the given size; `tactile` makes it a phone's (touch, coarse pointer, the
 * page's own viewport width), which Chromium tells the page as `pointer: coarse`.
 */
export async function nouveauContexte(
  navigateur: Browser,
  largeur = 1280,
  hauteur = 800,
  { tactile = false }: { tactile?: boolean } = {},
): Promise<BrowserContext> {
  return navigateur.newContext({
    viewport: { width: largeur, height: hauteur },
    locale: 'fr-FR',
    ...(tactile && { hasTouch: true, isMobile: true }),
  });
}
