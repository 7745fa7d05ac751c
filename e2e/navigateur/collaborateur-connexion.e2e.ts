// A collaborator's browser meets the main device's sharing server as a phone would: the
// page is loaded through a LAN-like host name over plain HTTP (not a secure context, so
// the credentials are hashed by the pure-JavaScript Worker), the invitation code from the
// link is validated, the first access replaces the password and the PIN, and the shell
// opens in collaborator mode. The owner is the real host behind a second page (the
// command harness as its bridge).
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { catalogueModules } from '../../frontend/core/catalogue';
import { SELECTEUR_MARQUEUR } from '../../frontend/equipe/collaborateur/detection';
import { CLE_JETON_WIFI } from '../../frontend/equipe/collaborateur/session';
import {
  finsSession,
  libellesAppareil,
  textesConnexion as TC,
  textesInvitation as TI,
  textesRejoindre as TR,
} from '../../frontend/equipe/collaborateur/textes';
import { textesCreation, textesEquipe, textesServeur } from '../../frontend/equipe/textes';
import { textesBarre, textesMenus } from '../../frontend/shell/textes';
import { premierDemarrage, ShellModele } from '../modeles/application';
import { bancNavigateur } from '../outils/banc-navigateur';
import { capturer } from '../outils/captures';
import { nouveauContexte } from '../outils/chromium';
import { adresseServeur, HoteHarnais } from '../outils/hote-harnais';

const banc = bancNavigateur();

let contextes: BrowserContext[] = [];
let hote: HoteHarnais | undefined;
afterEach(async () => {
  for (const c of contextes) await c.close();
  await hote?.arreter();
  contextes = [];
  hote = undefined;
});

// 600 000 rounds of PBKDF2 in pure JavaScript, several at once on a small machine
const DELAI_HACHAGE = 60_000;

/** The owner's side: the team screen of the main device, with the real host behind it. */
async function proprietaireAvecInvitation(): Promise<{ page: Page; urlBase: string; code: string }> {
  hote = HoteHarnais.demarrer();
  const contexte = await nouveauContexte(banc.navigateur);
  contextes.push(contexte);
  await hote.relier(contexte);
  const page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.equipe, exact: true }).click();
  await expect.poll(() => shell.titreEcran().textContent()).toBe(textesEquipe.titre);
  await page.getByRole('button', { name: textesServeur.activer, exact: true }).click();
  const etatServeur = async () => (await hote?.resultat('etat_serveur_wifi')) as { actif: boolean; url_base: string };
  await expect.poll(async () => (await etatServeur()).actif, { timeout: 20_000 }).toBe(true);
  const urlBase = (await etatServeur()).url_base;

  const champ = (libelle: string) => page.getByLabel(libelle, { exact: true });
  await champ(textesCreation.nomComplet).fill('Awa Mabiala');
  await champ(textesCreation.identifiant).fill('awa.m');
  await champ(textesCreation.motDePasse).fill('depart1');
  await champ(textesCreation.pin).fill('135790');
  await champ(textesCreation.role).selectOption('gestionnaire');
  await page.getByRole('button', { name: textesCreation.creer, exact: true }).click();
  const message = page.locator('.velkor-ecran-equipe .velkor-carte-message span');
  await expect.poll(() => message.textContent(), { timeout: 20_000 }).toMatch(/^Collaborateur créé/);
  const code = /Invitation (\d{6}) /.exec((await message.textContent()) ?? '')?.[1] ?? '';
  expect(await message.textContent()).toBe(textesEquipe.collaborateurCree(code));
  return { page, urlBase, code };
}

/** The collaborator's browser page, as a user finds its parts. */
class PageCollaborateur {
  constructor(readonly page: Page) {}
  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }
  bouton(nom: string) {
    return this.page.getByRole('button', { name: nom, exact: true });
  }
  titre() {
    return this.page.locator('.velkor-carte-rejoindre h1');
  }
  erreur() {
    return this.page.locator('.velkor-carte-rejoindre [role="alert"]');
  }
  face() {
    return this.page.locator('.velkor-application').getAttribute('data-face');
  }
}

describe('connexion d’un collaborateur dans son navigateur', () => {
  it('rejoint par le lien, personnalise ses accès, travaille en mode collaborateur, se déconnecte, revient, puis est révoqué', async () => {
    const proprietaire = await proprietaireAvecInvitation();
    const adresse = adresseServeur(proprietaire.urlBase, 'velkor.lan');
    // a phone's screen
    const contexte = await nouveauContexte(banc.navigateur, 390, 844);
    contextes.push(contexte);
    const page = await contexte.newPage();
    const c = new PageCollaborateur(page);

    // The page of the link: served by the sharing server with its marker, not a secure
    // context, no host bridge — the join page with the code of the link.
    await page.goto(`${adresse}/rejoindre-equipe?invite=${proprietaire.code}`);
    await c.titre().waitFor({ timeout: 20_000 });
    expect(
      await page.evaluate(
        (marqueur) => ({
          securise: window.isSecureContext,
          subtle: typeof globalThis.crypto?.subtle,
          marque: document.querySelector(marqueur) !== null,
        }),
        SELECTEUR_MARQUEUR,
      ),
    ).toEqual({ securise: false, subtle: 'undefined', marque: true });
    expect(await c.titre().textContent()).toBe(TR.titreInvitation);
    expect(await page.getByText(`VELKOR Studelio Pro${TR.separateur}Mon Entreprise`).count()).toBe(1);
    expect(await c.champ(TI.champCode).inputValue()).toBe(proprietaire.code);

    // The code, then the first access: the initial credentials and the personal ones.
    await c.bouton(TI.valider).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe(TI.valideePremierAcces('Awa Mabiala'));
    expect(await c.titre().textContent()).toBe(TR.titreConnexion);
    expect(await c.champ(TC.identifiant).inputValue()).toBe('awa.m');
    await c.champ(TC.motDePasseInitial).fill('depart1');
    await c.champ(TC.pinInitial).fill('135790');
    await c.champ(TC.nouveauMotDePasse).fill('perso-2027');
    await c.champ(TC.confirmationMotDePasse).fill('perso-2027');
    await c.champ(TC.nouveauPin).fill('802468');
    await c.champ(TC.confirmationPin).fill('802468');
    await capturer(page, 'collaborateur-premier-acces');
    await c.bouton(TC.enregistrerEtOuvrir).click();

    // The shell in collaborator mode, without the settings button.
    const shell = new ShellModele(page);
    await shell.titreAccueil().waitFor({ timeout: DELAI_HACHAGE });
    expect(await page.locator('.velkor-application').getAttribute('data-mode')).toBe('collaborateur');
    expect(await page.getByText('Mode collaborateur', { exact: true }).count()).toBe(1);
    expect(await page.getByRole('button', { name: textesBarre.parametres }).count()).toBe(0);
    expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON_WIFI)).toMatch(/^[0-9a-f]{64}$/);
    // nothing of the main device's accounts was opened in this browser
    expect(await page.evaluate(async () => (await indexedDB.databases()).length)).toBe(0);
    const sessions = async () =>
      ((await hote?.resultat('etat_serveur_wifi')) as { sessions: { identifiant: string; device_label: string }[] }).sessions;
    expect(await sessions()).toEqual([expect.objectContaining({ identifiant: 'awa.m', device_label: libellesAppareil.autre })]);
    await capturer(page, 'collaborateur-tableau-de-bord');

    // A reload keeps the session (the token is in the tab).
    await page.reload();
    await shell.titreAccueil().waitFor({ timeout: 20_000 });

    // Signing out from the phone's menu: back to the join page with its message; the server
    // closed the session.
    // The menu offers no team, journal or settings screen, and signs out instead of locking.
    await shell.menuModules().click();
    expect(await page.locator('.velkor-menu button').allTextContents()).toEqual([
      textesMenus.tableauDeBord,
      ...catalogueModules.map((m) => m.nom),
      textesMenus.formation,
      textesMenus.aideInteractive,
      textesMenus.aPropos,
      textesMenus.modeSombre,
      textesMenus.deconnexionWifi,
    ]);
    await shell.entreeMenu(textesMenus.deconnexionWifi).click();
    await c.titre().waitFor();
    expect(await c.erreur().textContent()).toBe(finsSession.deconnexion);
    expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON_WIFI)).toBeNull();
    await expect.poll(sessions).toEqual([]);

    // Signing in again, directly, with the personal credentials.
    await c.bouton(TR.ongletConnexion).click();
    expect(await c.erreur().count()).toBe(0);
    await c.champ(TC.identifiant).fill('AWA.M');
    await c.champ(TC.motDePassePersonnel).fill('perso-2027');
    await c.champ(TC.pinPersonnel).fill('802468');
    await c.bouton(TC.seConnecter).click();
    await shell.titreAccueil().waitFor({ timeout: DELAI_HACHAGE });
    await expect.poll(async () => (await sessions()).length).toBe(1);

    // The owner revokes the device; the collaborator's next poll of the snapshot ends the
    // session with the server's reason, without a reload.
    const ligne = proprietaire.page.locator('.velkor-appareils').getByRole('row').filter({ hasText: 'Awa Mabiala (awa.m)' });
    await ligne.getByRole('button', { name: textesServeur.revoquerAppareil }).click({ timeout: 10_000 });
    await expect.poll(sessions).toEqual([]);
    await c.titre().waitFor({ timeout: 20_000 });
    expect(await c.face()).toBe('rejoindre');
    expect(await c.erreur().textContent()).toBe('Session révoquée par le Propriétaire.');
    expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON_WIFI)).toBeNull();
  });
});
