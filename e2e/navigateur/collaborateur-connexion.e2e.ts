// A collaborator's browser meets the main device's sharing server as a phone would: the
// page is loaded through a LAN-like host name over plain HTTP (not a secure context, so
// the credentials are hashed by the pure-JavaScript Worker), the invitation code from the
// link is validated, the first access replaces the password and the PIN, and the shell
// opens in collaborator mode. The owner is the real host behind a second page (the
// command harness as its bridge).
import { describe, expect, it } from 'vitest';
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
import { textesServeur } from '../../frontend/equipe/textes';
import { textesBarre, textesMenus } from '../../frontend/shell/textes';
import { ShellModele } from '../modeles/application';
import { bancCollaborateur, DELAI_HACHAGE, PageCollaborateur, proprietaireAvecInvitation } from '../modeles/collaborateur';
import { verifierAccessibilite } from '../outils/accessibilite';
import { capturer } from '../outils/captures';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();

describe('connexion d’un collaborateur dans son navigateur', () => {
  it('rejoint par le lien, personnalise ses accès, travaille en mode collaborateur, se déconnecte, revient, puis est révoqué', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const adresse = adresseServeur(proprietaire.urlBase, 'velkor.lan');
    // a phone's screen
    const contexte = await banc.contexte(390, 844);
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
    await verifierAccessibilite(page, 'rejoindre l’équipe (code)');

    // The code, then the first access: the initial credentials and the personal ones.
    await c.bouton(TI.valider).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe(TI.valideePremierAcces('Awa Mabiala'));
    expect(await c.titre().textContent()).toBe(TR.titreConnexion);
    expect(await c.champ(TC.identifiant).inputValue()).toBe('awa.m');
    await c.remplirPremierAcces();
    await capturer(page, 'collaborateur-premier-acces');
    await verifierAccessibilite(page, 'rejoindre l’équipe (premier accès)');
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
      ((await banc.hote.resultat('etat_serveur_wifi')) as { sessions: { identifiant: string; device_label: string }[] }).sessions;
    expect(await sessions()).toEqual([expect.objectContaining({ identifiant: 'awa.m', device_label: libellesAppareil.autre })]);
    await capturer(page, 'collaborateur-tableau-de-bord');
    await verifierAccessibilite(page, 'tableau de bord du collaborateur');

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
      textesMenus.resultats,
      textesMenus.semaine,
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
    // the owner's list of devices drops it at its next refresh (every 2 seconds)
    const ligne = proprietaire.page.locator('.velkor-appareils').getByRole('row').filter({ hasText: 'Awa Mabiala (awa.m)' });
    await expect.poll(() => ligne.count(), { timeout: 10_000 }).toBe(0);

    // Signing in again, directly, with the personal credentials.
    await c.bouton(TR.ongletConnexion).click();
    expect(await c.erreur().count()).toBe(0);
    await c.champ(TC.identifiant).fill('AWA.M');
    await c.champ(TC.motDePassePersonnel).fill('perso-2027');
    await c.champ(TC.pinPersonnel).fill('802468');
    await c.bouton(TC.seConnecter).click();
    await shell.titreAccueil().waitFor({ timeout: DELAI_HACHAGE });
    await expect.poll(async () => (await sessions()).length).toBe(1);

    // The owner revokes the device, once the list shows this new session; the collaborator's
    // next poll of the snapshot ends the session with the server's reason, without a reload.
    await ligne.waitFor({ timeout: 10_000 });
    // the owner's team screen while sharing runs, a device signed in
    await verifierAccessibilite(proprietaire.page, 'équipe et Wi-Fi (partage actif)');
    await ligne.getByRole('button', { name: textesServeur.revoquerAppareil }).click({ timeout: 10_000 });
    await expect.poll(sessions).toEqual([]);
    await c.titre().waitFor({ timeout: 20_000 });
    expect(await c.face()).toBe('rejoindre');
    expect(await c.erreur().textContent()).toBe('Session révoquée par le Propriétaire.');
    expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON_WIFI)).toBeNull();
  });
});
