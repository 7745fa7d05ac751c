// One unlock (PBKDF2-HMAC-SHA-256, 600 000 iterations) as the user sees it, from the
// click on "Déverrouiller l'application" to the dashboard:
//
//   xvfb-run -a npx vitest run -c bench/comptes/vitest.config.ts
//
//   1. in Chromium on a secure page (Web Crypto) and on a plain-HTTP page reached by a
//      LAN-like name (no Web Crypto: the pure-JavaScript derivation runs in a Worker),
//      in the same run; the ratio of the two is the fallback's cost (goal ≤ 4);
//   2. the longest main-thread task during each unlock (Long Tasks API; goal: none over
//      50 ms, the page stays responsive while hashing);
//   3. in the real desktop window (WebKitGTK, driven by WebKitWebDriver).
import type { Page } from 'playwright-core';
import { expect, it } from 'vitest';
import { textesVerrou } from '../../frontend/comptes/textes';
import { ApplicationBureau } from '../../e2e/outils/bureau';
import { lancerChromium, nouveauContexte } from '../../e2e/outils/chromium';
import { premierDemarrage, EcranVerrouModele } from '../../e2e/modeles/application';
import { servirDist } from '../../e2e/outils/serveur-statique';

const TOURS = Number(process.env.VELKOR_TOURS ?? 3);
const mediane = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]!;

async function mesurerDansChromium(page: Page): Promise<{ ms: number; tacheMax: number }> {
  const verrou = new EcranVerrouModele(page);
  await page.getByRole('button', { name: 'Verrouiller la session' }).click();
  await verrou.champPin.fill('123456');
  await page.evaluate(() => {
    (window as unknown as { taches: number[] }).taches = [];
    new PerformanceObserver((liste) => {
      for (const e of liste.getEntries()) (window as unknown as { taches: number[] }).taches.push(e.duration);
    }).observe({ type: 'longtask' });
  });
  const debut = performance.now();
  await page.getByRole('button', { name: textesVerrou.deverrouiller }).click();
  await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor({ timeout: 60_000 });
  const ms = performance.now() - debut;
  const taches = await page.evaluate(() => (window as unknown as { taches: number[] }).taches);
  return { ms, tacheMax: Math.max(0, ...taches) };
}

it('mesures du déverrouillage', async () => {
  const serveur = await servirDist();
  const navigateur = await lancerChromium();
  const resultats: Record<string, { ms: number; tacheMax: number }[]> = { securise: [], nonSecurise: [] };
  try {
    const port = new URL(serveur.adresse).port;
    for (const [cle, adresse] of [
      ['securise', serveur.adresse],
      ['nonSecurise', `http://velkor.lan:${port}`],
    ] as const) {
      const contexte = await nouveauContexte(navigateur);
      const page = await contexte.newPage();
      await page.goto(`${adresse}/`);
      expect(await page.evaluate(() => Boolean(crypto.subtle))).toBe(cle === 'securise');
      await premierDemarrage(page);
      for (let i = 0; i < TOURS; i++) resultats[cle]!.push(await mesurerDansChromium(page));
      await contexte.close();
    }
  } finally {
    await navigateur.close();
    await serveur.fermer();
  }

  const bureau: number[] = [];
  const application = await ApplicationBureau.demarrer();
  try {
    await application.saisirDansChamp('Code PIN personnel (6 chiffres) *', '123456');
    await application.cliquerBouton('Créer le compte et démarrer');
    const accueil = `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord') ?? false`;
    await application.attendreValeur(accueil, 60_000);
    for (let i = 0; i < TOURS; i++) {
      await application.session.executer(`document.querySelector('button[aria-label="Verrouiller la session"]').click()`);
      await application.saisirDansChamp(textesVerrou.pin, '123456');
      const debut = performance.now();
      await application.cliquerBouton(textesVerrou.deverrouiller);
      await application.attendreValeur(accueil, 60_000);
      bureau.push(performance.now() - debut);
    }
  } finally {
    await application.fermer();
  }

  const securise = mediane(resultats.securise!.map((r) => r.ms));
  const nonSecurise = mediane(resultats.nonSecurise!.map((r) => r.ms));
  console.log(`tours : ${TOURS} (médianes)`);
  console.log(`Chromium, Web Crypto            : ${securise.toFixed(0)} ms`);
  console.log(`Chromium, JavaScript (Worker)   : ${nonSecurise.toFixed(0)} ms  ratio ${(nonSecurise / securise).toFixed(2)}`);
  console.log(`fenêtre de bureau (WebKitGTK)   : ${mediane(bureau).toFixed(0)} ms`);
  const tacheMax = Math.max(
    ...Object.values(resultats)
      .flat()
      .map((r) => r.tacheMax),
  );
  console.log(`plus longue tâche du fil principal pendant un déverrouillage : ${tacheMax.toFixed(0)} ms`);
});
