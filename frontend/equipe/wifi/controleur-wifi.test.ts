// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lireInvitations, modifierInvitations } from '../../core/equipe';
import { enregistrerFiche } from '../../core/fiches';
import { baseNeuve, contenuStore, journalEnOrdre } from '../../core/outils-test';
import { creerInvitation } from '../invitations';
import { ControleurWifi } from './controleur-wifi';
import type { SessionWifi } from './controle';
import { CLE_PORT_WIFI } from './port-retenu';

const UE = 'unites_enseignement';

const session: SessionWifi = {
  token: 'a1b2c3d4e5f6a7b8',
  identifiant: 'awa',
  nom_complet: 'Awa Diallo',
  role: 'operateur',
  device_label: 'Android',
  derniere_activite_ms: 0,
};

/**
 * A host whose sharing server is a few fields and a queue; every command is logged. Like
 * the real server, it takes the preferred port when free, else the requested port or one
 * of the nine after it; and it keeps an invitation list it changed itself (a code used)
 * until that list is pulled, taking none from a snapshot meanwhile.
 */
function hoteFactice() {
  const hote = {
    actif: false,
    appels: [] as string[],
    publies: [] as Record<string, unknown>[],
    file: [] as unknown[],
    refus: {} as Record<string, string>,
    tirage: undefined as Promise<void> | undefined,
    demarrages: [] as { port: number; portPrefere?: number }[],
    portsPris: new Set([47820]),
    port: 47821,
    invitations: [] as { code: string; statut?: string }[],
    invitationsModifiees: false,
  };
  const statut = () => ({
    actif: hote.actif,
    ip: '192.168.1.20',
    port: hote.port,
    url_base: hote.actif ? `http://192.168.1.20:${hote.port}` : '',
    sessions: hote.actif ? [session] : [],
    revision: hote.publies.length,
  });
  window.__velkorHote = {
    async invoquer(commande: string, args: object) {
      hote.appels.push(commande);
      if (hote.refus[commande]) throw new Error(hote.refus[commande]);
      const snapshot = (args as { snapshotJson?: string | string[] }).snapshotJson;
      if (snapshot !== undefined) {
        const publie = JSON.parse(typeof snapshot === 'string' ? snapshot : snapshot.join('')) as Record<string, unknown>;
        hote.publies.push(publie);
        if (!hote.invitationsModifiees) hote.invitations = publie.invitations as typeof hote.invitations;
      }
      switch (commande) {
        case 'demarrer_serveur_wifi': {
          const { port, portPrefere } = args as { port: number; portPrefere?: number };
          hote.demarrages.push(portPrefere === undefined ? { port } : { port, portPrefere });
          const ordre = [...(portPrefere === undefined ? [] : [portPrefere]), ...Array.from({ length: 10 }, (_, i) => port + i)];
          hote.port = ordre.find((p) => !hote.portsPris.has(p))!;
          hote.actif = true;
          return statut();
        }
        case 'arreter_serveur_wifi':
          hote.actif = false;
          return null;
        case 'etat_serveur_wifi':
          return JSON.stringify(statut());
        case 'tirer_mutations_wifi': {
          await hote.tirage;
          const mutations = hote.file.splice(0);
          const invitations_maj = hote.invitationsModifiees ? hote.invitations : null;
          hote.invitationsModifiees = false;
          return { mutations, sessions: [session], revision: 7, comptes_maj: null, invitations_maj };
        }
        default:
          return { ok: true };
      }
    },
  };
  return hote;
}

let controleur: ControleurWifi;
beforeEach(async () => {
  await baseNeuve();
  localStorage.clear();
  // no timer of its own: the tests run the cycles
  controleur = new ControleurWifi(60 * 60 * 1000);
  controleur.definirContexte({ utilisateur: 'moi' });
});
afterEach(() => {
  controleur.arreterMinuterie();
  delete window.__velkorHote;
});

const journal = async () => (await journalEnOrdre()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

describe('starting and stopping', () => {
  it('outside the desktop window only says where sharing runs', async () => {
    expect(await controleur.basculer()).toMatch(/^Le serveur Wi-Fi local intégré s'exécute nativement/);
    expect(controleur.etat.actif).toBe(false);
  });

  it('starts with a snapshot, takes the port the host reports, and stops back to the default status', async () => {
    const hote = hoteFactice();
    await enregistrerFiche(UE, { id: 'u1' }, 'moi');
    expect(await controleur.basculer()).toBe(
      "Partage Wi-Fi local actif sur http://192.168.1.20:47821. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.",
    );
    expect(controleur.etat).toMatchObject({
      actif: true,
      port: 47821,
      url_base: 'http://192.168.1.20:47821',
      sessions: [session],
    });
    expect((hote.publies[0]!.tables as Record<string, { id: string }[]>)[UE]!.map((f) => f.id)).toEqual(['u1']);

    expect(await controleur.basculer()).toBe('Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.');
    expect(controleur.etat).toMatchObject({ actif: false, sessions: [], revision: 0, url_base: '' });
    expect((await journal()).slice(-2)).toEqual([
      ['moi', 'DEMARRAGE_WIFI_LOCAL', 'http://192.168.1.20:47821', 'actif'],
      ['moi', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it("reports the host's refusal and changes nothing", async () => {
    const hote = hoteFactice();
    hote.refus.demarrer_serveur_wifi = 'Port 47820 indisponible';
    expect(await controleur.basculer()).toBe('Impossible de basculer le serveur Wi-Fi local : Port 47820 indisponible');
    expect(controleur.etat.actif).toBe(false);
    expect(await journal()).toEqual([]);
  });

  it('picks up a server still running after a reload', async () => {
    const hote = hoteFactice();
    hote.actif = true;
    await controleur.lireEtatInitial();
    expect(controleur.etat).toMatchObject({ actif: true, url_base: 'http://192.168.1.20:47821' });
  });
});

describe('the cycle', () => {
  it('writes pulled changes under the collaborator, refreshes the status and publishes only when something changed', async () => {
    const hote = hoteFactice();
    let recomptes = 0;
    controleur.definirContexte({ surDonneesTirees: () => recomptes++ });
    await controleur.basculer();
    hote.file.push({
      op_uuid: 'op-1',
      type: 'upsert',
      table: UE,
      record: { id: 'c1', intitule_ue: 'Chimie', version_enregistrement: 1, op_uuid: 'op-1' },
      utilisateur: 'awa',
    });
    await controleur.synchroniser();
    expect((await contenuStore(UE)).map((f) => f.intitule_ue)).toEqual(['Chimie']);
    expect((await journal()).at(-1)).toEqual(['awa', 'CREATION', `${UE}:c1`, 'version=1']);
    expect(recomptes).toBe(1);
    expect(controleur.etat.revision).toBe(7);
    expect(hote.publies).toHaveLength(2);
    expect((hote.publies[1]!.tables as Record<string, unknown[]>)[UE]).toHaveLength(1);

    // nothing pulled, nothing written: no snapshot goes out
    await controleur.synchroniser();
    expect(hote.publies).toHaveLength(2);
    // a save on the main device goes out with the next cycle
    await enregistrerFiche(UE, { id: 'm1' }, 'moi');
    await controleur.synchroniser();
    expect(hote.publies).toHaveLength(3);
  });

  it('never runs twice at once, and a publication asked meanwhile waits for the pull to end', async () => {
    const hote = hoteFactice();
    await controleur.basculer();
    let liberer!: () => void;
    hote.tirage = new Promise((fin) => (liberer = fin));
    hote.appels.length = 0;
    const premier = controleur.synchroniser();
    const second = controleur.synchroniser();
    const publication = controleur.publier();
    // the pull is asked once what was queued before it is done (a busy machine may take a
    // while); while it is held, nothing else goes to the host
    await vi.waitFor(() => expect(hote.appels).toContain('tirer_mutations_wifi'), { timeout: 5000 });
    await new Promise((fin) => setTimeout(fin, 20));
    expect(hote.appels).toEqual(['tirer_mutations_wifi']);
    liberer();
    await Promise.all([premier, second, publication]);
    // the cycle's pull (the second cycle dropped), then the publication's own pull and its
    // snapshot, last
    expect(hote.appels[0]).toBe('tirer_mutations_wifi');
    expect(hote.appels.filter((appel) => appel === 'tirer_mutations_wifi')).toHaveLength(2);
    expect(hote.appels.at(-1)).toBe('maj_snapshot_wifi');
  });

  it('a publication reaches a server that holds an invitation list it changed: pulled first, then published', async () => {
    const hote = hoteFactice();
    await controleur.basculer();
    // a collaborator has just used a code: the server keeps its own list until it is pulled
    hote.invitations = [{ ...creerInvitation('c0', 'ama', 'Ama', '', null), statut: 'consommee' }];
    hote.invitationsModifiees = true;
    const nouvelle = creerInvitation('c1', 'awa', 'Awa', '', 'http://192.168.1.20:47821');
    await modifierInvitations((liste) => [nouvelle, ...liste]);
    expect(await controleur.publier()).toEqual({ ok: true });
    expect(hote.invitations.map((i) => i.code)).toContain(nouvelle.code);
  });

  it('says on the card when a publication fails, keeps cycling and clears it once one goes out', async () => {
    const hote = hoteFactice();
    await controleur.basculer();
    await enregistrerFiche(UE, { id: 'm1' }, 'moi');
    hote.refus.maj_snapshot_wifi = 'Snapshot JSON invalide : trop profond';
    // the team screen is told, so that it does not show a code the server lacks
    expect(await controleur.publier()).toEqual({ ok: false, erreur: 'Snapshot JSON invalide : trop profond' });
    await controleur.synchroniser();
    expect(controleur.erreurPublication).toBe(
      "Les dernières modifications n'ont pas pu être transmises au serveur Wi-Fi (Snapshot JSON invalide : trop profond). Nouvel essai dans 2 secondes.",
    );
    delete hote.refus.maj_snapshot_wifi;
    await controleur.synchroniser();
    expect(controleur.erreurPublication).toBeNull();
    expect((hote.publies.at(-1)!.tables as Record<string, unknown[]>)[UE]).toHaveLength(1);
  });
});

describe('the port and the links of a start', () => {
  const dernierDemarrage = (hote: ReturnType<typeof hoteFactice>) => hote.demarrages.at(-1);

  it('asks first for the port of the last run, and says which one it left when it had to change', async () => {
    const hote = hoteFactice();
    // something that is not a port is no preference
    localStorage.setItem(CLE_PORT_WIFI, '47821abc');
    await controleur.basculer();
    expect(dernierDemarrage(hote)).toEqual({ port: 47820 });
    expect([controleur.etat.port, controleur.portPrecedent]).toEqual([47821, null]);
    await controleur.basculer();

    // 47820 is free again: the server stays where the phones know it
    hote.portsPris.clear();
    await controleur.basculer();
    expect(dernierDemarrage(hote)).toEqual({ port: 47820, portPrefere: 47821 });
    expect([controleur.etat.port, controleur.portPrecedent]).toEqual([47821, null]);
    await controleur.basculer();

    // its port taken meanwhile: the usual order, and the port left is told until the stop
    hote.portsPris.add(47821);
    await controleur.basculer();
    expect([controleur.etat.port, controleur.portPrecedent]).toEqual([47820, 47821]);
    await controleur.basculer();
    expect(controleur.portPrecedent).toBeNull();

    // the page reloaded: the port is remembered by this device's storage
    const apresRechargement = new ControleurWifi(60 * 60 * 1000);
    await apresRechargement.basculer();
    apresRechargement.arreterMinuterie();
    expect(dernierDemarrage(hote)).toEqual({ port: 47820, portPrefere: 47820 });
  });

  it('remembers the port of a server found running after a reload', async () => {
    const hote = hoteFactice();
    hote.actif = true;
    hote.port = 47823;
    await controleur.lireEtatInitial();
    expect(localStorage.getItem(CLE_PORT_WIFI)).toBe('47823');
  });

  it('gives every invitation still usable the running server’s link, and the next cycle publishes them', async () => {
    const hote = hoteFactice();
    const maintenant = Date.now();
    const horsPartage = creerInvitation('c1', 'awa', 'Awa', '', null, maintenant);
    const ancienServeur = creerInvitation('c2', 'paul', 'Paul', '', 'http://192.168.1.20:47825', maintenant);
    const expiree = creerInvitation('c3', 'ama', 'Ama', '', null, maintenant - 900_001);
    const utilisee = { ...creerInvitation('c4', 'koffi', 'Koffi', '', null, maintenant), statut: 'consommee' };
    await modifierInvitations(() => [horsPartage, ancienServeur, expiree, utilisee]);

    await controleur.basculer();
    const lien = (code: string) => `http://192.168.1.20:47821/rejoindre-equipe?invite=${code}`;
    const liens = [lien(horsPartage.code), lien(ancienServeur.code), '', ''];
    expect((await lireInvitations()).map((i) => i.lien_local)).toEqual(liens);
    await controleur.synchroniser();
    expect((hote.publies.at(-1)!.invitations as { lien_local: string }[]).map((i) => i.lien_local)).toEqual(liens);
  });
});

describe('revoking a device', () => {
  it('removes the session at once and journals it; a refusal changes nothing', async () => {
    const hote = hoteFactice();
    await controleur.basculer();
    hote.refus.revoquer_session_wifi = 'panne';
    expect(await controleur.revoquerAppareil(session)).toBeNull();
    expect(controleur.etat.sessions).toHaveLength(1);

    delete hote.refus.revoquer_session_wifi;
    expect(await controleur.revoquerAppareil(session)).toBe('Appareil « awa (Android) » déconnecté et révoqué immédiatement.');
    expect(controleur.etat.sessions).toEqual([]);
    expect((await journal()).at(-1)).toEqual(['moi', 'REVOCATION_APPAREIL_WIFI', 'awa (Android)', 'a1b2c3d4e5']);
  });
});
