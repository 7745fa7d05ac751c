// The team screen and local Wi-Fi sharing in Chromium, as a new owner meets them, with
// the real host behind the page: the command harness runs the command table and the
// sharing server, and a collaborator talks to that server over HTTP from here, hashing
// its credentials as a phone would. What the collaborator sends must reach the owner's
// database through the page's own pull cycle; what the owner revokes or stops must shut
// the collaborator out at the server.
import { execFileSync } from 'node:child_process';
import { createHash, pbkdf2, randomBytes, randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:net';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { CLE_INVITATIONS, NOM_BASE } from '../../frontend/core/base';
import { moduleExamensNotes } from '../../frontend/core/catalogue/examens-notes';
import { identiteApplication } from '../../frontend/core/identite';
import type { EntreeJournal } from '../../frontend/core/journal-chaine';
import { textesInvitation, textesRejoindre } from '../../frontend/equipe/collaborateur/textes';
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
import { creerCollaborateur, PageCollaborateur } from '../modeles/collaborateur';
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
  codeInvitation() {
    return this.invitation().locator('.velkor-code-invitation').textContent();
  }
  lienInvitation() {
    return this.invitation().locator('.velkor-lien-invitation');
  }
  /** Whether each of "Copier le lien", "Copier l'invitation" and "Envoyer sur WhatsApp" is disabled. */
  actionsDuLienDesactivees() {
    const T = textesInvitationCourante;
    return Promise.all(
      [T.copierLien, T.copierInvitation, T.whatsapp].map((nom) =>
        this.invitation().getByRole('button', { name: nom, exact: true }).isDisabled(),
      ),
    );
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

/** A first start on a new page with the harness behind it, then the team screen. */
async function ecranEquipe(harnais: HoteHarnais): Promise<{ page: Page; shell: ShellModele; ecran: EcranEquipeModele }> {
  contexte = await nouveauContexte(banc.navigateur);
  await harnais.relier(contexte);
  const page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  const ecran = new EcranEquipeModele(page);
  await ecran.ouvrir(shell);
  return { page, shell, ecran };
}

/** The stored invitations' codes and links. */
async function invitationsStockees(page: Page): Promise<[string, string][]> {
  const meta = (await lire(page, ['meta'])).meta as { cle: string; valeur: { code: string; lien_local: string }[] }[];
  return (meta.find((e) => e.cle === CLE_INVITATIONS)?.valeur ?? []).map((i) => [i.code, i.lien_local]);
}

/**
 * A plain listening socket on a port, as another program holding it; null when the port
 * is already held (by another run): it is busy all the same.
 */
function occuperPort(port: number): Promise<Server | null> {
  const serveur = createServer();
  return new Promise((fin) => {
    serveur.once('error', () => fin(null));
    serveur.listen(port, '0.0.0.0', () => fin(serveur));
  });
}

/** As `occuperPort`, for a port a server just stopped is still releasing (within ~30 ms). */
async function occuperPortLibere(port: number): Promise<Server | null> {
  for (let essai = 0; essai < 40; essai++) {
    const serveur = await occuperPort(port);
    if (serveur) return serveur;
    await new Promise((fin) => setTimeout(fin, 50));
  }
  return null;
}

/**
 * Holds the first port of the server's usual range (47820 and the nine after it) that
 * nothing holds yet (another run may hold some): a start then has to go past it.
 */
async function occuperPremierPortLibre(): Promise<{ serveur: Server; port: number }> {
  for (let port = 47820; port < 47830; port++) {
    const serveur = await occuperPort(port);
    if (serveur) return { serveur, port };
  }
  throw new Error('Aucun port libre de 47820 à 47829');
}

const liberer = (serveur: Server | null) => new Promise<void>((fin) => (serveur ? serveur.close(() => fin()) : fin()));

const portDe = (urlBase: string) => Number(new URL(urlBase).port);

describe('équipe et partage Wi-Fi local', () => {
  it('une invitation faite sans partage n’a de lien qu’une fois le partage lancé ; un code neuf sert aussitôt ; le port qui a marché revient ; une copie refusée sélectionne le lien', async () => {
    // another program holds the usual port: the first start takes another one
    const { serveur: premierOccupant, port: portOccupe } = await occuperPremierPortLibre();
    let occupant: Server | null = premierOccupant;
    let occupantDuPortRetenu: Server | null = null;
    try {
      hote = HoteHarnais.demarrer();
      const { page, ecran } = await ecranEquipe(hote);

      // Sharing off: the invitation has its code, no link anywhere, its link actions disabled.
      const premierCode = await creerCollaborateur(page, 'Awa Mabiala', 'awa.m');
      expect(await ecran.codeInvitation()).toBe(premierCode);
      expect(await ecran.invitation().getByText(textesInvitationCourante.lienEnAttente).count()).toBe(1);
      expect(await ecran.invitation().textContent()).not.toContain('rejoindre-equipe');
      expect(await ecran.invitation().getByRole('img').count()).toBe(0);
      expect(await ecran.actionsDuLienDesactivees()).toEqual([true, true, true]);
      expect(await invitationsStockees(page)).toEqual([[premierCode, '']]);

      // Started from the invitation block: the link and its QR code on the running server,
      // and the stored record gets that link too.
      await ecran.invitation().getByRole('button', { name: textesInvitationCourante.activerPourLien }).click();
      await expect.poll(() => ecran.badge().textContent(), { timeout: 20_000 }).toMatch(/^Actif · /);
      const urlBase = String(((await hote.resultat('etat_serveur_wifi')) as { url_base: string }).url_base);
      const port = portDe(urlBase);
      expect(port).not.toBe(portOccupe);
      const lien = `${urlBase}/rejoindre-equipe?invite=${premierCode}`;
      await expect.poll(() => ecran.lienInvitation().textContent()).toBe(lien);
      expect(await ecran.actionsDuLienDesactivees()).toEqual([false, false, false]);
      const image = ecran.invitation().getByRole('img', { name: textesInvitationCourante.qrAlt(premierCode) });
      expect(lireQr((await image.getAttribute('src')) ?? '', hote.dossier)).toBe(lien);
      await expect.poll(() => invitationsStockees(page)).toEqual([[premierCode, lien]]);

      // A fresh code, used on a phone the moment it shows, is accepted: it is shown only
      // once the server holds it (the publication is slowed down to make the gap show).
      const telephone = new PageCollaborateur(await (await nouveauContexte(banc.navigateur, 390, 844)).newPage());
      try {
        await telephone.page.goto(`${adresseServeur(urlBase, 'velkor.lan')}/rejoindre-equipe`);
        await telephone.titre().waitFor({ timeout: 20_000 });
        hote.retarder('maj_snapshot_wifi', 1500);
        await ecran.ligneCompte('awa.m').getByRole('button', { name: textesComptes.inviter, exact: true }).click();
        await expect.poll(() => ecran.codeInvitation(), { timeout: 20_000, interval: 20 }).not.toBe(premierCode);
        const codeNeuf = (await ecran.codeInvitation()) ?? '';
        await telephone.champ(textesInvitation.champCode).fill(codeNeuf);
        await telephone.bouton(textesInvitation.valider).click();
        await expect.poll(() => telephone.titre().textContent(), { timeout: 10_000 }).toBe(textesRejoindre.titreConnexion);
        expect(await telephone.erreur().count()).toBe(0);
        expect(await ecran.message().textContent()).toBe(textesEquipe.nouvelleInvitation('Awa Mabiala', codeNeuf));
      } finally {
        hote.retarder('maj_snapshot_wifi', 0);
        await telephone.page.context().close();
      }

      // Copying without the clipboard permission: the link is selected and the screen says
      // to copy it by hand, rather than "copied". Chromium lets a click write whatever the
      // permission says, so the refusal is given at the clipboard itself, as a browser that
      // withholds the permission answers.
      await page.evaluate(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
      });
      await ecran.invitation().getByRole('button', { name: textesInvitationCourante.copierLien, exact: true }).click();
      await expect.poll(() => ecran.message().textContent()).toBe(textesInvitationCourante.lienSelectionne);
      expect(await page.evaluate(() => window.getSelection()?.toString())).toBe(await ecran.lienInvitation().textContent());

      // Stopped, the port before it freed, started again: the server comes back where the
      // phones know it, and the screen has nothing to warn about.
      await ecran.bouton(textesServeur.arreter).click();
      await expect.poll(() => ecran.badge().textContent()).toBe(textesServeur.arrete);
      await liberer(occupant);
      occupant = null;
      await ecran.bouton(textesServeur.activer).click();
      await expect.poll(() => ecran.badge().textContent(), { timeout: 20_000 }).toBe(textesServeur.actif(urlBase));
      expect(await page.locator('.velkor-avis-port').count()).toBe(0);

      // Its port taken meanwhile: the server starts elsewhere and the screen says so.
      await ecran.bouton(textesServeur.arreter).click();
      await expect.poll(() => ecran.badge().textContent()).toBe(textesServeur.arrete);
      occupantDuPortRetenu = await occuperPortLibere(port);
      await ecran.bouton(textesServeur.activer).click();
      await expect.poll(() => ecran.badge().textContent(), { timeout: 20_000 }).toMatch(/^Actif · /);
      const nouvelleBase = String(((await hote.resultat('etat_serveur_wifi')) as { url_base: string }).url_base);
      expect(portDe(nouvelleBase)).not.toBe(port);
      expect(await page.locator('.velkor-avis-port').textContent()).toBe(textesServeur.portChange(port, nouvelleBase));
      await capturer(page, 'equipe-wifi-port-change');
    } finally {
      await liberer(occupant);
      await liberer(occupantDuPortRetenu);
    }
  });

  it('un collaborateur créé et invité se connecte, sa saisie arrive sur l’appareil maître, puis il est révoqué et le partage arrêté', async () => {
    hote = HoteHarnais.demarrer();
    const { page, shell, ecran } = await ecranEquipe(hote);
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
    // the heading shows before the journal's lines are read
    await ligneJournal.waitFor();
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
