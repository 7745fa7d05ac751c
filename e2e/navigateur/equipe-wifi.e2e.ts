// The team screen and local Wi-Fi sharing in Chromium, as a new owner meets them, with
// the real host behind the page: the command harness runs the command table and the
// sharing server, and a collaborator talks to that server over HTTP from here, hashing
// its credentials as a phone would. What the collaborator sends must reach the owner's
// database through the page's own pull cycle; what the owner revokes or stops must shut
// the collaborator out at the server.
import { execFileSync } from 'node:child_process';
import { createHash, pbkdf2, randomBytes, randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { CLE_INVITATIONS, NOM_BASE } from '../../frontend/core/base';
import { moduleExamensNotes } from '../../frontend/core/catalogue/examens-notes';
import { identiteApplication } from '../../frontend/core/identite';
import type { EntreeJournal } from '../../frontend/core/journal-chaine';
import {
  textesComptes,
  textesCreation,
  textesEquipe,
  textesInvitationCourante,
  textesServeur,
} from '../../frontend/equipe/textes';
import { textesWifi } from '../../frontend/equipe/wifi/textes-wifi';
import { textesJournal, textesMenus } from '../../frontend/shell/textes';
import { premierDemarrage, type ShellModele } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { lireStoresDansPage } from '../outils/base-page';
import { bancNavigateur } from '../outils/banc-navigateur';
import { capturer } from '../outils/captures';
import { nouveauContexte } from '../outils/chromium';
import { adresseServeur, HoteHarnais } from '../outils/hote-harnais';

const banc = bancNavigateur();

let contexte: BrowserContext | undefined;
let hote: HoteHarnais | undefined;
afterEach(async () => {
  await contexte?.close();
  await hote?.arreter();
  contexte = hote = undefined;
});

const pbkdf2Async = promisify(pbkdf2);

/** What the collaborator's browser sends for a PIN or a password: PBKDF2-SHA-256, 600 000 rounds, the account's salt. */
async function empreinte(secret: string, selHex: string): Promise<string> {
  return (await pbkdf2Async(secret, Buffer.from(selHex, 'hex'), 600_000, 32, 'sha256')).toString('hex');
}

type Corps = Record<string, unknown>;

/** The collaborator's side: JSON requests to the sharing server, reached on loopback. */
class Collaborateur {
  jeton = '';
  constructor(private readonly adresse: string) {}

  async requete(chemin: string, corps?: Corps): Promise<{ statut: number; corps: Corps }> {
    const reponse = await fetch(`${this.adresse}${chemin}`, {
      method: corps ? 'POST' : 'GET',
      headers: {
        ...(corps ? { 'Content-Type': 'application/json' } : {}),
        ...(this.jeton ? { Authorization: `Bearer ${this.jeton}` } : {}),
      },
      body: corps ? JSON.stringify(corps) : undefined,
    });
    return { statut: reponse.status, corps: (await reponse.json()) as Corps };
  }
}

/** The text zbar reads from a QR image given as an SVG data URL (librsvg rasterises it). */
function lireQr(source: string, dossier: string): string {
  const prefixe = /^data:image\/svg\+xml(;charset=utf-8)?,/;
  expect(source).toMatch(prefixe);
  const image = join(dossier, 'invitation-qr.png');
  execFileSync('rsvg-convert', ['--width', '800', '--background-color', 'white', '--format', 'png', '--output', image], {
    input: decodeURIComponent(source.replace(prefixe, '')),
  });
  // zbar's complaints about a missing system bus go nowhere
  return execFileSync('zbarimg', ['--raw', '-q', image], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trimEnd();
}

class EcranEquipeModele {
  constructor(readonly page: Page) {}

  async ouvrir(shell: ShellModele) {
    await this.page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.equipe, exact: true }).click();
    await expect.poll(() => shell.titreEcran().textContent()).toBe(textesEquipe.titre);
  }
  carteServeur() {
    return this.page.getByRole('region', { name: textesServeur.titre });
  }
  badge() {
    return this.carteServeur().locator('.velkor-ligne-serveur .velkor-badge-equipe');
  }
  message() {
    return this.page.locator('.velkor-ecran-equipe .velkor-carte-message span');
  }
  bouton(nom: string) {
    return this.page.getByRole('button', { name: nom, exact: true });
  }
  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }
  invitation() {
    return this.page.getByRole('region', { name: textesInvitationCourante.region });
  }
  appareils() {
    return this.page.locator('.velkor-appareils');
  }
  ligneCompte(identifiant: string) {
    return this.page
      .getByRole('region', { name: textesComptes.titre })
      .getByRole('row')
      .filter({ has: this.page.getByRole('cell', { name: identifiant, exact: true }) });
  }
}

const lire = (page: Page, noms: string[]) => page.evaluate(lireStoresDansPage, { base: NOM_BASE, noms });

describe('équipe et partage Wi-Fi local', () => {
  it('un collaborateur créé et invité se connecte, sa saisie arrive sur l’appareil maître, puis il est révoqué et le partage arrêté', async () => {
    hote = HoteHarnais.demarrer();
    contexte = await nouveauContexte(banc.navigateur);
    await hote.relier(contexte);
    const page = await contexte.newPage();
    await page.goto(`${banc.serveur.adresse}/`);
    const shell = await premierDemarrage(page);
    const ecran = new EcranEquipeModele(page);
    await ecran.ouvrir(shell);
    await expect.poll(() => ecran.badge().textContent()).toBe(textesServeur.arrete);

    // Start: the badge shows the address the real server reports.
    await ecran.bouton(textesServeur.activer).click();
    await ecran.message().waitFor({ timeout: 20_000 });
    const etat = (await hote.resultat('etat_serveur_wifi')) as { actif: boolean; url_base: string };
    expect(etat.actif).toBe(true);
    expect(etat.url_base).toMatch(/^http:\/\/\d+\.\d+\.\d+\.\d+:\d+$/);
    const urlBase = etat.url_base;
    expect(await ecran.badge().textContent()).toBe(textesServeur.actif(urlBase));
    expect(await ecran.message().textContent()).toBe(textesWifi.actif(urlBase));
    expect(await ecran.appareils().getByText(textesServeur.aucunAppareil).count()).toBe(1);
    const collaborateur = new Collaborateur(adresseServeur(urlBase, '127.0.0.1'));
    const info = await collaborateur.requete('/api/wifi/info');
    expect(info).toMatchObject({ statut: 200, corps: { mode_principal: true, structure_nom: 'Mon Entreprise' } });

    // A reload of the page picks up the server still running in the host.
    await page.reload();
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await ecran.ouvrir(shell);
    await expect.poll(() => ecran.badge().textContent()).toBe(textesServeur.actif(urlBase));

    // The collaborator, with an identifier typed as people do.
    await ecran.champ(textesCreation.nomComplet).fill(' Awa Mabiala ');
    await ecran.champ(textesCreation.identifiant).fill(' Awa.M ');
    await ecran.champ(textesCreation.motDePasse).fill('depart1');
    await ecran.champ(textesCreation.pin).fill('135790');
    await ecran.champ(textesCreation.role).selectOption('gestionnaire');
    await ecran.bouton(textesCreation.creer).click();
    await expect.poll(() => ecran.message().textContent(), { timeout: 20_000 }).toMatch(/^Collaborateur créé/);
    const code = /Invitation (\d{6}) /.exec((await ecran.message().textContent()) ?? '')?.[1] ?? '';
    expect(await ecran.message().textContent()).toBe(textesEquipe.collaborateurCree(code));
    const lien = `${urlBase}/rejoindre-equipe?invite=${code}`;
    const bloc = ecran.invitation();
    expect(await bloc.locator('.velkor-code-invitation').textContent()).toBe(code);
    expect(await bloc.locator('.velkor-lien-invitation').textContent()).toBe(lien);
    expect(await bloc.locator('pre').textContent()).toContain(`${lien}\nCode d'invitation : *${code}*`);
    expect(await ecran.ligneCompte('awa.m').getByText(textesComptes.aPersonnaliser).count()).toBe(1);

    // The QR code on screen, read back by an independent reader, is the link.
    const image = bloc.getByRole('img', { name: textesInvitationCourante.qrAlt(code) });
    expect(lireQr((await image.getAttribute('src')) ?? '', hote.dossier)).toBe(lien);

    // First sign-in: the initial password and PIN, replaced by personal ones.
    const salt = await collaborateur.requete('/api/wifi/salt?identifiant=AWA.M');
    expect(salt.corps).toMatchObject({ ok: true, a_mot_de_passe: true, premier_acces: true });
    const selInitial = String(salt.corps.sel_hex);
    const [pinInitial, mdpInitial] = await Promise.all([empreinte('135790', selInitial), empreinte('depart1', selInitial)]);
    const identite = { identifiant: 'awa.m', pin_hash_hex: pinInitial, mot_de_passe_hash_hex: mdpInitial };
    const sansNouveaux = await collaborateur.requete('/api/wifi/login', identite);
    expect(sansNouveaux.statut).toBe(400);
    const nouveauSel = randomBytes(16).toString('hex');
    const connexion = await collaborateur.requete('/api/wifi/login', {
      ...identite,
      code_invite: code,
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: await empreinte('802468', nouveauSel),
      nouveau_mdp_hash_hex: await empreinte('personnel-2027', nouveauSel),
      device_label: 'Téléphone d’Awa',
    });
    expect(connexion.statut).toBe(200);
    collaborateur.jeton = String(connexion.corps.token);
    expect(collaborateur.jeton).toMatch(/^[0-9a-f]{64}$/);
    expect(connexion.corps.compte).toMatchObject({ identifiant: 'awa.m', role: 'gestionnaire' });
    expect(connexion.corps.compte).not.toHaveProperty('pin_hash_hex');

    // The session rests in the state file under the token's digest, never the token.
    const etatFichier = JSON.parse(
      readFileSync(join(hote.donneesLocales, 'VELKOR', identiteApplication.identifiantPaquet, 'wifi_state.json'), 'utf8'),
    ) as { sessions: { token: string; identifiant: string }[] };
    expect(etatFichier.sessions.map((s) => [s.identifiant, s.token])).toEqual([
      ['awa.m', createHash('sha256').update(collaborateur.jeton).digest('hex')],
    ]);

    // A mark entered on the phone.
    const fiche = {
      id: randomUUID(),
      code_examen: 'EXA-WIFI-01',
      date_examen: '15/01/2027',
      code_ue: 'UE-L2-301',
      session_examen: 'Session normale',
      salle_convocation: 'Amphi A · Place 3',
      note_obtenue: 13.5,
      coefficient: 2,
      credits_valides: 4,
      statut: 'Validée',
      observations: 'Saisie depuis le téléphone',
      est_exemple: false,
    };
    const opUuid = randomUUID();
    const envoi = await collaborateur.requete('/api/wifi/mutate', {
      type: 'upsert',
      table: moduleExamensNotes.table,
      op_uuid: opUuid,
      record: fiche,
    });
    expect(envoi).toMatchObject({ statut: 200, corps: { ok: true, record: { id: fiche.id, version_enregistrement: 1 } } });

    // The page's cycle pulls it: the record, its journal line under the collaborator's
    // name, the account's personal credentials and the used invitation.
    const table = moduleExamensNotes.table;
    await expect.poll(async () => (await lire(page, [table]))[table]?.length ?? 0, { timeout: 10_000, interval: 250 }).toBe(1);
    const base = await lire(page, [table, 'journal', 'comptes', 'meta']);
    expect(base[table]).toEqual([
      expect.objectContaining({ ...fiche, op_uuid: opUuid, version_enregistrement: 1, est_formation: false }),
    ]);
    const journal = base.journal as EntreeJournal[];
    expect(journal.filter((e) => e.cible === `${table}:${fiche.id}`).map((e) => [e.utilisateur, e.action])).toEqual([
      ['awa.m', 'CREATION'],
    ]);
    expect(base.comptes).toContainEqual(
      expect.objectContaining({ identifiant: 'awa.m', premier_acces: false, sel_hex: nouveauSel }),
    );
    const invitations = (base.meta as { cle: string; valeur: { code: string; statut: string }[] }[]).find(
      (e) => e.cle === CLE_INVITATIONS,
    )?.valeur;
    expect(invitations?.map((i) => [i.code, i.statut])).toEqual([[code, 'consommee']]);

    // The team screen shows the device and the personalised account.
    await expect.poll(() => ecran.appareils().locator('h3').textContent()).toBe(textesServeur.appareils(1));
    const ligneAppareil = ecran.appareils().getByRole('row').filter({ hasText: 'Awa Mabiala (awa.m)' });
    expect(await ligneAppareil.locator('td').allTextContents()).toEqual([
      'Awa Mabiala (awa.m)',
      'Gestionnaire',
      'Téléphone d’Awa',
      expect.stringMatching(/^\d{2}:\d{2}:\d{2}$/),
      textesServeur.revoquerAppareil,
    ]);
    await expect.poll(() => ecran.ligneCompte('awa.m').getByText(textesComptes.personnalise).count()).toBe(1);
    await capturer(page, 'equipe-wifi-appareil-connecte');

    // The record in its module's list, and the line in the audit screen.
    const module = new EcranModuleModele(page);
    await module.ouvrir(moduleExamensNotes.nom);
    expect(await page.getByRole('row', { name: /EXA-WIFI-01/ }).count()).toBe(1);
    await page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.auditCourt, exact: true }).click();
    await page.getByRole('heading', { name: textesJournal.titre }).waitFor();
    const ligneJournal = page.getByRole('row').filter({ hasText: `${table}:${fiche.id}` });
    expect((await ligneJournal.locator('td').allTextContents()).slice(1, 4)).toEqual([
      'awa.m',
      'CREATION',
      `${table}:${fiche.id}`,
    ]);

    // Revoking the device: the collaborator's next request is refused.
    await ecran.ouvrir(shell);
    await ligneAppareil.getByRole('button', { name: textesServeur.revoquerAppareil }).click();
    await expect.poll(() => ecran.message().textContent()).toBe(textesWifi.appareilRevoque('awa.m (Téléphone d’Awa)'));
    expect(await ecran.appareils().locator('h3').textContent()).toBe(textesServeur.appareils(0));
    const refus = await collaborateur.requete('/api/wifi/mutate', {
      type: 'upsert',
      table,
      op_uuid: randomUUID(),
      record: { ...fiche, note_obtenue: 20 },
    });
    expect(refus).toEqual({ statut: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } });
    // a later cycle does not bring the session back either
    await page.waitForTimeout(2500);
    expect(await ecran.appareils().getByText(textesServeur.aucunAppareil).count()).toBe(1);
    expect((await lire(page, [table]))[table]).toEqual([expect.objectContaining({ note_obtenue: 13.5 })]);

    // Stopping: the badge says so, no device is listed and the server no longer answers.
    await ecran.bouton(textesServeur.arreter).click();
    await expect.poll(() => ecran.badge().textContent()).toBe(textesServeur.arrete);
    expect(await ecran.message().textContent()).toBe(textesWifi.arrete);
    expect(await ecran.appareils().count()).toBe(0);
    expect(await hote.resultat('etat_serveur_wifi')).toMatchObject({ actif: false, url_base: '', sessions: [] });
    await expect(collaborateur.requete('/api/wifi/info')).rejects.toThrow();
    const actions = ((await lire(page, ['journal'])).journal as EntreeJournal[]).map((e) => e.action);
    expect(actions).toEqual(
      expect.arrayContaining(['DEMARRAGE_WIFI_LOCAL', 'AJOUT_COLLABORATEUR', 'REVOCATION_APPAREIL_WIFI', 'ARRET_WIFI_LOCAL']),
    );
  });
});
