// An idle collaborator's traffic, counted on the way between the phone's page and the real
// sharing server: after the full reads that follow sign-in, every 4-second poll of an
// unchanged snapshot over 30 seconds is answered 304 with headers alone, the session
// stays alive, and a change made on the main device arrives at the next poll. The owner's
// logo, stored as a 3000 px picture before images were bounded, reaches the phone redrawn.
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { COTE_MAX_VISUEL_PX, LONGUEUR_MAX_VISUEL } from '../../frontend/core/visuels';
import { textesBanniere } from '../../frontend/equipe/collaborateur/textes';
import { bancCollaborateur, fichesStockees, PageCollaborateur, proprietaireAvecInvitation } from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { dessinerPng, lireImage } from '../modeles/visuels';
import {
  corpsEchange,
  mandataireCompteur,
  statutEchange,
  type EchangeCompte,
  type Mandataire,
} from '../outils/mandataire-compteur';

const banc = bancCollaborateur();
let mandataire: Mandataire | undefined;
afterEach(async () => {
  await mandataire?.fermer();
  mandataire = undefined;
});

const POLL_MS = 4000;

/** Stores a logo in the owner's settings record as an older version did: unbounded. */
async function stockerLogoAncien(page: Page, logo: string): Promise<void> {
  await page.evaluate(
    (logo) =>
      new Promise<void>((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('parametres', 'readwrite');
          const store = tx.objectStore('parametres');
          const lecture = store.get('structure');
          lecture.onsuccess = () => {
            const valeur = (lecture.result as { valeur?: object } | undefined)?.valeur ?? {};
            store.put({ cle: 'structure', valeur: { ...valeur, afficherLogo: true, logoDataUrl: logo } });
          };
          tx.oncomplete = () => {
            ouverture.result.close();
            fin();
          };
          tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
        };
      }),
    logo,
  );
}

describe('un collaborateur inactif', () => {
  it('pendant 30 s, chaque sondage d’un instantané inchangé ne coûte que des en-têtes (304) ; un changement arrive au suivant', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const photo = await dessinerPng(proprietaire.page, { largeur: 3000, hauteur: 2000, genre: 'photo' });
    const logoAncien = `data:image/png;base64,${photo.toString('base64')}`;
    expect(logoAncien.length).toBeGreaterThan(LONGUEUR_MAX_VISUEL);
    await stockerLogoAncien(proprietaire.page, logoAncien);
    // a write through the application, so that the owner publishes again
    await new EcranModuleModele(proprietaire.page).ajouterUe('Statistiques');

    mandataire = await mandataireCompteur(Number(new URL(proprietaire.urlBase).port));
    const contexte = await banc.contexte(360, 740);
    await contexte.clock.install();
    const c = new PageCollaborateur(await contexte.newPage());
    await c.rejoindre(`http://velkor.lan:${mandataire.port}`, proprietaire.code);
    const banniere = c.page.locator('.velkor-banniere-collaborateur');
    await expect.poll(() => banniere.textContent(), { timeout: 15_000 }).toContain(textesBanniere.enLigne);

    const sondages = () => mandataire!.echanges.filter((e) => e.ligne.startsWith('GET /api/wifi/snapshot '));
    /** One poll of the page's 4-second timer, up to its complete answer. */
    const sonder = async (): Promise<EchangeCompte> => {
      const avant = sondages().length;
      await c.page.clock.runFor(POLL_MS);
      await expect.poll(() => sondages().length > avant && sondages().at(-1)!.termine, { timeout: 15_000 }).toBe(true);
      return sondages().at(-1)!;
    };

    // Sign-in reads in full, and so does a poll after the owner took the new account's
    // first access back and published; then the answers are headers alone. The owner is
    // done once the account is stored and the server's revision holds over a full cycle.
    await expect
      .poll(
        async () => (await fichesStockees(proprietaire.page, 'comptes')).find((x) => x.identifiant === 'awa.m')?.premier_acces,
        {
          timeout: 20_000,
        },
      )
      .toBe(false);
    const revision = async () => ((await banc.hote.resultat('etat_serveur_wifi')) as { revision: number }).revision;
    let precedente = -1;
    await expect
      .poll(
        async () => {
          const lue = await revision();
          const stable = lue === precedente;
          precedente = lue;
          return stable;
        },
        { interval: 2500, timeout: 30_000 },
      )
      .toBe(true);
    let sondage = await sonder();
    for (let i = 0; i < 5 && statutEchange(sondage) !== 304; i++) sondage = await sonder();
    expect(statutEchange(sondage)).toBe(304);
    const complets = sondages().filter((e) => statutEchange(e) === 200);
    expect(complets.length).toBeGreaterThan(0);
    const dernierComplet = complets.at(-1)!;

    // 30 seconds idle: 7 polls and a half, each a 304 without a body.
    const fenetre: EchangeCompte[] = [];
    for (let t = 0; t + POLL_MS <= 30_000; t += POLL_MS) fenetre.push(await sonder());
    expect(fenetre.map(statutEchange)).toEqual(Array(7).fill(304));
    for (const e of fenetre) {
      expect(corpsEchange(e).length).toBe(0);
      expect(e.reponse.length).toBeLessThan(200);
      expect(e.reponse.toString('latin1')).toMatch(/\r\nETag: "[0-9a-f]{32}"\r\n/);
    }
    const octets = fenetre.reduce((n, e) => n + e.reponse.length, 0);
    // the full answer, for comparison: what every poll cost before
    expect(dernierComplet.reponse.length).toBeGreaterThan(octets * 20);
    expect(await banniere.textContent()).toContain(textesBanniere.enLigne);

    // The snapshot's logo is the stored one redrawn at the bound.
    const { structure } = JSON.parse(corpsEchange(dernierComplet).toString('utf8')) as { structure: Record<string, unknown> };
    const logo = await lireImage(c.page, String(structure.logoDataUrl));
    expect(logo).toMatchObject({ largeur: COTE_MAX_VISUEL_PX, hauteur: 400 });
    expect(logo!.longueur).toBeLessThan(logoAncien.length / 20);

    // A change on the main device: the next polls read it in full.
    await new EcranModuleModele(proprietaire.page).ajouterUe('Macroéconomie');
    await expect
      .poll(
        async () =>
          corpsEchange(await sonder())
            .toString('utf8')
            .includes('Macroéconomie'),
        { timeout: 30_000 },
      )
      .toBe(true);
  });
});
