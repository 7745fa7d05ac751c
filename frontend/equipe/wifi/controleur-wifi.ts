// The main device's control of the sharing server: start and stop, the status, device
// revocation, and the cycle that pulls the collaborators' changes, writes them and
// publishes a fresh snapshot. One per page, outside React: its timer keeps running
// while the session is locked and whatever screen is shown.
//
// Cycles, publications, starts and stops run one at a time, in the order asked: a
// publication asked by the team screen waits for a running cycle instead of interleaving
// with its pull. A cycle asked while another runs (or waits) is dropped: the next tick
// does its work. A snapshot is built and sent only when the database was written since
// the last one went out (or when one is asked for explicitly).
//
// A start asks first for the port the server ran on last time (kept in browser storage),
// so that the phones' addresses stay valid; when the server had to take another one, the
// port it left is kept in `portPrecedent` for the team screen to say so.

import { lireInvitations, modifierInvitations } from '../../core/equipe';
import { maintenantMs } from '../../core/horloge';
import { ajouterJournal } from '../../core/journal';
import { UTILISATEUR_PROPRIETAIRE } from '../../core/journal-chaine';
import { generationEcritures } from '../../core/generation-ecritures';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../../core/structure';
import {
  appliquerMutationsTirees,
  construireSnapshotWifi,
  fusionnerComptesTires,
  fusionnerInvitationsTirees,
} from '../../core/synchro-wifi';
import { hoteDisponible } from '../../hote/hote';
import { relierInvitations } from '../invitations';
import {
  arreterServeurWifi,
  demarrerServeurWifi,
  etatServeurWifi,
  publierSnapshotWifi,
  revoquerSessionWifi,
  tirerMutationsWifi,
} from './commandes-wifi';
import { ETAT_WIFI_PAR_DEFAUT, type EtatServeurWifi, type ResultatPublication, type SessionWifi } from './controle';
import { lirePortRetenu, retenirPort } from './port-retenu';
import { textesWifi } from './textes-wifi';

/** Time between two cycles while the server runs. */
export const INTERVALLE_CYCLE_MS = 2000;

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

export interface ContexteWifi {
  /** The signed-in account's identifier, for the journal. */
  utilisateur: string;
  /** The settings in memory, published when none are stored. */
  structure: Structure;
  /** Called when pulled changes were written (the dashboard recounts). */
  surDonneesTirees: () => void;
}

export class ControleurWifi {
  etat: EtatServeurWifi = { ...ETAT_WIFI_PAR_DEFAUT, sessions: [] };
  erreurPublication: string | null = null;
  revisionEquipe = 0;
  portPrecedent: number | null = null;

  private contexte: ContexteWifi = {
    utilisateur: UTILISATEUR_PROPRIETAIRE,
    structure: STRUCTURE_PAR_DEFAUT,
    surDonneesTirees: () => undefined,
  };
  private readonly ecouteurs = new Set<() => void>();
  private file: Promise<unknown> = Promise.resolve();
  private cycleDemande = false;
  private minuterie: ReturnType<typeof setInterval> | undefined;
  private generationPubliee = -1;
  private etatLu = false;

  constructor(private readonly intervalleMs = INTERVALLE_CYCLE_MS) {}

  get hoteDisponible(): boolean {
    return hoteDisponible();
  }

  definirContexte(contexte: Partial<ContexteWifi>): void {
    this.contexte = { ...this.contexte, ...contexte };
  }

  /** Called on every change of the status, the publication error or the team revision. */
  ecouter(ecouteur: () => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  private signaler(): void {
    for (const ecouteur of this.ecouteurs) ecouteur();
  }

  private changerEtat(etat: EtatServeurWifi): void {
    this.etat = etat;
    if (etat.actif && this.minuterie === undefined) {
      this.minuterie = setInterval(() => void this.synchroniser(), this.intervalleMs);
    } else if (!etat.actif && this.minuterie !== undefined) {
      clearInterval(this.minuterie);
      this.minuterie = undefined;
    }
    this.signaler();
  }

  /** Runs `travail` after everything asked before it. */
  private enFile<T>(travail: () => Promise<T>): Promise<T> {
    const resultat = this.file.then(travail);
    this.file = resultat.catch(() => undefined);
    return resultat;
  }

  /**
   * Reads the host's status once (a server still running after a reload is picked up and
   * its cycle resumes). Does nothing without the host bridge or when already read.
   */
  async lireEtatInitial(): Promise<void> {
    if (this.etatLu || !this.hoteDisponible) return;
    this.etatLu = true;
    const etat = await etatServeurWifi();
    if (etat.actif) retenirPort(etat.port);
    this.changerEtat(etat);
  }

  private async construireSnapshot(): Promise<{ parties: string[]; generation: number }> {
    // read before the build: a write during the build makes the next cycle publish again
    const generation = generationEcritures();
    const parties = await construireSnapshotWifi(this.contexte.structure);
    return { parties, generation };
  }

  private async publierMaintenant(): Promise<ResultatPublication> {
    try {
      const { parties, generation } = await this.construireSnapshot();
      await publierSnapshotWifi(parties);
      this.generationPubliee = generation;
    } catch (erreur) {
      this.erreurPublication = textesWifi.echecPublication(texteErreur(erreur));
      this.signaler();
      return { ok: false, erreur: texteErreur(erreur) };
    }
    if (this.erreurPublication !== null) {
      this.erreurPublication = null;
      this.signaler();
    }
    return { ok: true };
  }

  /**
   * Pulls, then builds and publishes a snapshot now (after a running cycle); resolves once
   * the server holds it. The pull comes first because the server keeps the team lists it
   * changed itself (a code just used, a first sign-in) until the main device has pulled
   * them, and takes no list from a snapshot meanwhile: an invitation published without it
   * could be missing on the server when the screen shows its code. Nothing while stopped.
   */
  publier(): Promise<ResultatPublication> {
    return this.enFile(async (): Promise<ResultatPublication> => {
      if (!this.etat.actif) return { ok: true };
      try {
        await this.tirer();
      } catch {
        // a failed pull is the cycle's to retry; the publication is still tried
      }
      return this.publierMaintenant();
    });
  }

  /** Pull, write, publish: once, unless a cycle already runs or waits (then dropped). */
  synchroniser(): Promise<void> {
    if (this.cycleDemande || !this.etat.actif) return Promise.resolve();
    this.cycleDemande = true;
    return this.enFile(async () => {
      try {
        if (this.etat.actif) await this.cycle();
      } catch {
        // a failed command or write ends this cycle; the next one starts afresh
      } finally {
        this.cycleDemande = false;
      }
    });
  }

  private async cycle(): Promise<void> {
    await this.tirer();
    if (generationEcritures() !== this.generationPubliee) await this.publierMaintenant();
  }

  /** Pulls the collaborators' changes and writes them; the status takes the batch's sessions. */
  private async tirer(): Promise<void> {
    const lot = await tirerMutationsWifi();
    const bilan = await appliquerMutationsTirees(lot.mutations);
    let equipe = false;
    if (lot.comptes_maj && lot.comptes_maj.length > 0) equipe = (await fusionnerComptesTires(lot.comptes_maj)) > 0;
    if (lot.invitations_maj) equipe = (await fusionnerInvitationsTirees(lot.invitations_maj)) || equipe;
    if (equipe) this.revisionEquipe++;
    if (bilan.appliquees > 0) this.contexte.surDonneesTirees();
    const sessions = lot.sessions ?? this.etat.sessions;
    const revision = lot.revision ?? this.etat.revision;
    // the team screen is drawn again only when it has something new to show (every 2 s otherwise)
    const change =
      this.etat.actif && (revision !== this.etat.revision || JSON.stringify(sessions) !== JSON.stringify(this.etat.sessions));
    if (change) this.etat = { ...this.etat, sessions, revision };
    if (change || equipe) this.signaler();
  }

  /** Starts or stops the server; resolves to the message to show. */
  basculer(): Promise<string> {
    if (!this.hoteDisponible) return Promise.resolve(textesWifi.navigateur);
    return this.enFile(async () => {
      const utilisateur = this.contexte.utilisateur || UTILISATEUR_PROPRIETAIRE;
      try {
        if (this.etat.actif) {
          await arreterServeurWifi();
          this.portPrecedent = null;
          this.changerEtat({ ...ETAT_WIFI_PAR_DEFAUT, sessions: [] });
          await ajouterJournal(utilisateur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete').catch(() => undefined);
          return textesWifi.arrete;
        }
        const { parties, generation } = await this.construireSnapshot();
        const retenu = lirePortRetenu();
        const etat = await demarrerServeurWifi(parties, retenu);
        this.generationPubliee = generation;
        this.erreurPublication = null;
        if (etat.actif) retenirPort(etat.port);
        this.portPrecedent = etat.actif && retenu !== null && etat.port !== retenu ? retenu : null;
        // links written before the change reach the server with the next cycle
        await this.relierInvitationsStockees(etat.url_base).catch(() => undefined);
        this.changerEtat(etat);
        await ajouterJournal(utilisateur, 'DEMARRAGE_WIFI_LOCAL', etat.url_base, 'actif').catch(() => undefined);
        return textesWifi.actif(etat.url_base);
      } catch (erreur) {
        return textesWifi.echecBascule(texteErreur(erreur));
      }
    });
  }

  /** Gives the stored invitations still usable their link on the server now running. */
  private async relierInvitationsStockees(urlBase: string): Promise<void> {
    if (urlBase === '') return;
    const maintenant = maintenantMs();
    // read first: a write would send the whole snapshot again for nothing
    if (relierInvitations(await lireInvitations(), urlBase, maintenant) === null) return;
    await modifierInvitations((liste) => relierInvitations(liste, urlBase, maintenant) ?? liste);
  }

  /** Revokes one device; the message to show, or null when the host refused (nothing changes). */
  async revoquerAppareil(session: SessionWifi): Promise<string | null> {
    try {
      await revoquerSessionWifi(session.token);
    } catch {
      return null;
    }
    const libelle = `${session.identifiant} (${session.device_label})`;
    this.etat = { ...this.etat, sessions: this.etat.sessions.filter((s) => s.token !== session.token) };
    this.signaler();
    await ajouterJournal(
      this.contexte.utilisateur || UTILISATEUR_PROPRIETAIRE,
      'REVOCATION_APPAREIL_WIFI',
      libelle,
      session.token.slice(0, 10),
    ).catch(() => undefined);
    return textesWifi.appareilRevoque(libelle);
  }

  /** Stops the timer (tests; the page's own controller lives as long as the page). */
  arreterMinuterie(): void {
    if (this.minuterie !== undefined) clearInterval(this.minuterie);
    this.minuterie = undefined;
  }
}

let controleur: ControleurWifi | undefined;

/** The page's controller. */
export function controleurWifi(): ControleurWifi {
  controleur ??= new ControleurWifi();
  return controleur;
}
