// A collaborator's exchange with the sharing server: the copy of the main device's tables
// read from the snapshot (with this account's queued changes laid over), the online flag,
// each change sent to the server, the offline queue's replay and the settling of a
// version conflict the server reported.
//
// Nothing here touches the browser's own database: a collaborator keeps no business data
// of their own, only the queue of changes the server has not received yet.

import { lireAbandons, noterAbandons, retirerAbandons, stockageLocalAbandons, type AbandonFile } from './abandons-file';
import { uuidV4 } from './aleatoire';
import { appelerServeur, type ReponseHttp } from './appel-serveur';
import { moduleParTable, tablesModules } from './catalogue';
import { valeurTitreFiche } from './catalogue/presentation';
import type { ValeursFiche } from './catalogue/types';
import {
  ajouterAFile,
  entreesDuCompte,
  idDe,
  lireFile,
  memeFiche,
  modifierFile,
  placerAvant,
  remettreEnFile,
  stockageLocalFile,
  superposerFile,
  upsertsDeFiche,
  type MutationWifi,
  type StockageFile,
} from './file-hors-ligne';
import { maintenantIso } from './horloge';
import { lireSnapshotHttp, tablesDuSnapshot, type ReponseSnapshot } from './lecture-snapshot';
import { lecteurSnapshot } from './lecture-snapshot-travail';
import { octetsUtf8, TAILLE_MAX_CORPS_REQUETE } from './limites-wifi';
import type { ChoixConflit, EntreeConflit } from './paquet-sync';
import { versionDe } from './versions';
import { estObjet, membrePropre } from './objet';

export const textesEchange = {
  snapshotRevoque: 'Session expirée ou révoquée par le Propriétaire.',
  reseau: 'Réseau Wi-Fi temporairement inaccessible.',
  sansSession: 'Session Wi-Fi non active.',
  revoque: 'Session révoquée ou expirée.',
  refusRole: 'Action refusée pour votre rôle.',
  conflitServeur: 'Conflit de version.',
  horsLigneEnvoi: 'Hors ligne : opération mise en attente de synchronisation.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refusMaitre: "Action refusée par l'appareil maître.",
  // not in the exchange's own texts: a browser that refuses to keep the queue, and a
  // change held behind a conflict on the same record
  stockageRefuse:
    'Modification non enregistrée : ce navigateur refuse de conserver les opérations hors ligne (stockage plein ou bloqué). Réessayez lorsque le Wi-Fi est revenu.',
  retenue:
    'Modification mise en attente : un conflit de version sur cette fiche doit d’abord être résolu dans la fenêtre des conflits.',
  // a change the server would refuse for its size: refused before it is sent or queued
  tropVolumineuse: (octets: number) =>
    `Modification non enregistrée : cette fiche pèse ${megaOctets(octets)} Mo, et l'appareil maître accepte ${megaOctets(TAILLE_MAX_CORPS_REQUETE)} Mo au plus par envoi. Raccourcissez ses textes puis enregistrez à nouveau.`,
  refusTaille: "Modification trop volumineuse : refusée par l'appareil maître.",
  tropVolumineuseFile: (octets: number) =>
    `Modification trop volumineuse pour l'appareil maître : ${megaOctets(octets)} Mo, pour ${megaOctets(TAILLE_MAX_CORPS_REQUETE)} Mo au plus par envoi.`,
} as const;

/** Bytes as mebibytes, rounded up to one decimal (a size just over the limit never reads as the limit), the French way ("4,1"). */
function megaOctets(octets: number): string {
  return (Math.ceil((octets / (1024 * 1024)) * 10) / 10).toLocaleString('fr-FR', { maximumFractionDigits: 1 });
}

export interface TransportWifi {
  /** `empreinte`: the print of the copy held, so that the same answer comes back `inchange`. */
  snapshot(jeton: string, empreinte?: string): Promise<ReponseSnapshot>;
  /** `corps`: the mutation's JSON text, measured against the server's limit before it goes. */
  envoyer(jeton: string, corps: string): Promise<ReponseHttp>;
}

/** The server that served the page, same origin, everything read in the page. */
export const transportHttp: TransportWifi = {
  snapshot: lireSnapshotHttp,
  envoyer: (jeton, corps) =>
    appelerServeur('/api/wifi/mutate', {
      method: 'POST',
      headers: { Authorization: `Bearer ${jeton}`, 'Content-Type': 'application/json' },
      body: corps,
    }),
};

/** The same server, the snapshot read in a worker (the page's thread stays free). */
export const transportWifi: TransportWifi = {
  snapshot: lecteurSnapshot(),
  envoyer: (jeton, corps) => transportHttp.envoyer(jeton, corps),
};

export interface SessionEchange {
  jeton: string;
  /** The signed-in account's id: the queue's entries are sent and shown for it alone. */
  compte: string;
}

export interface DependancesEchange {
  transport: TransportWifi;
  session(): SessionEchange | null;
  /** The server refused the session: sign out locally with this message. */
  sessionRefusee(message: string): void;
  /** A version conflict for the conflict window. */
  ajouterConflit(entree: EntreeConflit): void;
  stockage?: StockageFile;
  /** Where the notices of changes a replay dropped are kept. */
  stockageAbandons?: StockageFile;
  maintenant?: () => string;
  uuid?: () => string;
  tables?: readonly string[];
}

export interface EtatEchange {
  /** The snapshot's tables with this account's queued changes laid over. */
  tables: Record<string, ValeursFiche[]>;
  enLigne: boolean;
  /** This account's queued changes. */
  enAttente: number;
  /** This account's queued changes the server refused for good, until the user closes the notice. */
  abandons: readonly AbandonFile[];
  /** The last snapshot's settings and account, when it carried them. */
  structure?: unknown;
  compte?: unknown;
}

export interface DemandeMutation {
  type: 'upsert' | 'delete';
  table: string;
  record?: ValeursFiche;
  id?: string;
  base_version?: number;
}

export interface ResultatMutation {
  ok: boolean;
  horsLigne?: true;
  conflit?: true;
  record?: ValeursFiche;
  message?: string;
}

/** How the user's choice on a conflict the server reported ended. */
export type ResultatResolutionWifi =
  | { etat: 'resolu' }
  /** The server's copy (or the latest queued local one) changed since the window showed it: ask again with this entry. */
  | { etat: 'rafraichi'; entree: EntreeConflit }
  /** Nothing was settled: the entry stays, with the reason. */
  | { etat: 'echec'; message: string };

type Issue =
  | { type: 'revoque'; message: string }
  | { type: 'refuse'; message: string }
  | { type: 'conflit'; current: ValeursFiche | null; message: string }
  | { type: 'horsLigne' }
  | { type: 'succes'; record: ValeursFiche | null };

const texte = (v: unknown, defaut: string) => (typeof v === 'string' && v !== '' ? v : defaut);

function issueEnvoi(reponse: ReponseHttp): Issue {
  // a body refused for its size may come back without a readable answer: it is refused all the same
  if (reponse.joint && reponse.statut === 413) {
    return { type: 'refuse', message: texte(reponse.corps?.erreur, textesEchange.refusTaille) };
  }
  if (!reponse.joint || reponse.corps === null) return { type: 'horsLigne' };
  const { statut, corps } = reponse;
  if (statut === 401) return { type: 'revoque', message: texte(corps.erreur, textesEchange.revoque) };
  if (statut === 403) return { type: 'refuse', message: texte(corps.erreur, textesEchange.refusRole) };
  if (statut === 409) {
    return {
      type: 'conflit',
      current: estObjet(corps.current) ? corps.current : null,
      message: texte(corps.erreur, textesEchange.conflitServeur),
    };
  }
  if (corps.ok === true) return { type: 'succes', record: estObjet(corps.record) ? corps.record : null };
  return { type: 'refuse', message: texte(corps.erreur, textesEchange.refusMaitre) };
}

const cleFiche = (table: string, id: string) => `${table}\u0000${id}`;

export class EchangeWifi {
  private readonly stockage: StockageFile;
  private readonly stockageAbandons: StockageFile;
  private readonly maintenant: () => string;
  private readonly uuid: () => string;
  private readonly nomsTables: readonly string[];
  // the last good snapshot's tables, before the queue is laid over
  private base: Record<string, ValeursFiche[]>;
  // the print of the answer the base was read from: the same answer again changes nothing
  private empreinteBase: string | undefined;
  private courant: EtatEchange;
  // the queue laid over last, as text: the copy is laid again only when it or the base changed
  private fileSuperposee: string | null = null;
  private tablesVisibles: Record<string, ValeursFiche[]> = {};
  private readonly ecouteurs = new Set<(etat: EtatEchange) => void>();
  private replayEnCours: Promise<void> | null = null;
  // Postponed conflicts are sent again once per session start (the first replay that
  // reaches the server) and whenever the user asks with "Synchroniser" — not at every
  // poll, which would bring the window back every 4 seconds.
  private relancerReportees = true;
  // Conflicts postponed during this session: its first replay is not theirs (it would
  // bring the window back seconds after "Reporter"); the next start or "Synchroniser" is.
  private readonly reporteesIci = new Set<string>();
  // notices of dropped changes the browser refused to store: shown for this page's life at least
  private abandonsMemoire: AbandonFile[] = [];
  // a read that started before another one finished must not replace its newer answer
  private lectures = 0;

  constructor(
    private readonly deps: DependancesEchange,
    tablesInitiales?: unknown,
  ) {
    this.stockage = deps.stockage ?? stockageLocalFile;
    this.stockageAbandons = deps.stockageAbandons ?? stockageLocalAbandons;
    this.maintenant = deps.maintenant ?? maintenantIso;
    this.uuid = deps.uuid ?? uuidV4;
    this.nomsTables = deps.tables ?? tablesModules;
    this.base = tablesDuSnapshot(tablesInitiales ?? {}, this.nomsTables) ?? tablesDuSnapshot({}, this.nomsTables)!;
    this.courant = { tables: {}, enLigne: true, enAttente: 0, abandons: [] };
    this.recalculer({});
  }

  get etat(): EtatEchange {
    return this.courant;
  }

  ecouter(ecouteur: (etat: EtatEchange) => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  private fileDuCompte(): MutationWifi[] {
    const session = this.deps.session();
    return session ? entreesDuCompte(lireFile(this.stockage), session.compte) : [];
  }

  private abandonsDuCompte(): AbandonFile[] {
    const session = this.deps.session();
    if (!session) return [];
    const stockes = lireAbandons(this.stockageAbandons).filter((a) => a.compte === session.compte);
    return [...stockes, ...this.abandonsMemoire];
  }

  private recalculer(changes: Partial<EtatEchange>, baseChangee = false): void {
    const file = this.fileDuCompte();
    // The screens reload when the tables change identity: an unchanged poll keeps it.
    const texteFile = JSON.stringify(file);
    if (baseChangee || texteFile !== this.fileSuperposee) {
      this.fileSuperposee = texteFile;
      this.tablesVisibles = superposerFile(this.base, file);
    }
    this.courant = {
      ...this.courant,
      ...changes,
      tables: this.tablesVisibles,
      enAttente: file.length,
      abandons: this.abandonsDuCompte(),
    };
    for (const ecouteur of this.ecouteurs) ecouteur(this.courant);
  }

  async rafraichirSnapshotWifi(): Promise<void> {
    const session = this.deps.session();
    if (!session) return;
    const numero = ++this.lectures;
    const reponse = await this.deps.transport.snapshot(session.jeton, this.empreinteBase);
    if (reponse.joint && (reponse.statut === 401 || reponse.statut === 403)) {
      this.deps.sessionRefusee(texte(reponse.corps?.erreur, textesEchange.snapshotRevoque));
      return;
    }
    if (numero !== this.lectures) return;
    const corps = reponse.joint ? reponse.corps : null;
    if (!reponse.joint || !corps || corps.ok !== true) {
      this.recalculer({ enLigne: false });
      return;
    }
    // the very answer the copy was read from: nothing to read again
    if (reponse.inchange) {
      this.recalculer({ enLigne: true });
      return;
    }
    const tables =
      reponse.tables !== undefined
        ? reponse.tables
        : 'tables' in corps
          ? tablesDuSnapshot(corps.tables, this.nomsTables)
          : undefined;
    if (tables === null) {
      this.recalculer({ enLigne: false });
      return;
    }
    let baseChangee = false;
    if (tables) {
      // a transport that gives no print: the tables' own text stands for it
      const empreinte = reponse.empreinte ?? JSON.stringify(tables);
      if (empreinte !== this.empreinteBase) {
        this.base = tables;
        this.empreinteBase = empreinte;
        baseChangee = true;
      }
    }
    this.recalculer(
      {
        enLigne: true,
        ...(estObjet(corps.structure) ? { structure: corps.structure } : {}),
        ...(estObjet(corps.compte) ? { compte: corps.compte } : {}),
      },
      baseChangee,
    );
  }

  /** What a module screen's write sends: one change, answered in the screens' terms. */
  async envoyerMutationWifi(demande: DemandeMutation): Promise<ResultatMutation> {
    const session = this.deps.session();
    if (!session) return { ok: false, message: textesEchange.sansSession };
    const opUuid =
      typeof demande.record?.op_uuid === 'string' && demande.record.op_uuid !== '' ? demande.record.op_uuid : this.uuid();
    const mutation: MutationWifi = {
      op_uuid: opUuid,
      type: demande.type,
      table: demande.table,
      ...(demande.type === 'upsert' && demande.record ? { record: demande.record } : {}),
      ...(demande.type === 'delete' && demande.id !== undefined ? { id: demande.id } : {}),
      ...(demande.base_version !== undefined ? { base_version: demande.base_version } : {}),
      cree_le: this.maintenant(),
      compte: session.compte,
    };

    // A change the server would refuse for its size is neither sent nor queued (queued,
    // it would be promised and then lost at the replay).
    const corps = corpsEnvoye(mutation);
    const octets = octetsUtf8(corps);
    if (octets > TAILLE_MAX_CORPS_REQUETE) return { ok: false, message: textesEchange.tropVolumineuse(octets) };

    // A record with changes still queued gets this one behind them, so the server sees
    // them in the order they were made; held behind a conflict, it stays held. Otherwise
    // the queue is replayed at once: the server may well be back.
    const enFile = this.fileDuCompte().filter((e) => memeFiche(e, mutation.table, idDe(mutation)));
    if (enFile.length > 0) {
      const retenue = enFile.some((e) => e.retenue === true);
      if (retenue) return this.mettreEnFile({ ...mutation, retenue }, textesEchange.retenue);
      const enAttente = this.mettreEnFile(mutation, textesEchange.horsLigne);
      if (!enAttente.ok) return enAttente;
      return this.rejouerDerriere(mutation);
    }

    const issue = issueEnvoi(await this.deps.transport.envoyer(session.jeton, corps));
    switch (issue.type) {
      case 'revoque':
        this.deps.sessionRefusee(issue.message);
        return { ok: false, message: issue.message };
      case 'horsLigne':
        this.courant = { ...this.courant, enLigne: false };
        return this.mettreEnFile(mutation, textesEchange.horsLigne);
      case 'conflit':
        if (issue.current && mutation.type === 'upsert' && mutation.record) {
          this.deps.ajouterConflit(entreeConflit(mutation, issue.current));
          return { ok: false, conflit: true, message: textesEchange.conflit };
        }
        return { ok: false, message: issue.message };
      case 'succes': {
        this.recalculer({ enLigne: true });
        // the screen reloads from the copy as soon as it has the answer: the copy must hold the change
        await this.rafraichirSnapshotWifi();
        const record = issue.record ?? mutation.record;
        return { ok: true, ...(record ? { record } : {}) };
      }
      case 'refuse':
        return { ok: false, message: issue.message };
    }
  }

  private mettreEnFile(mutation: MutationWifi, message: string): ResultatMutation {
    if (!ajouterAFile(mutation, this.stockage)) {
      this.recalculer({});
      return { ok: false, message: textesEchange.stockageRefuse };
    }
    this.recalculer({});
    return { ok: true, horsLigne: true, ...(mutation.record ? { record: mutation.record } : {}), message };
  }

  /**
   * Replays the queue holding `mutation` (after a replay already running, which started
   * without it) and answers for it: sent when it left the queue, refused when the server
   * refused it (told here, so its notice goes), else still waiting.
   */
  private async rejouerDerriere(mutation: MutationWifi): Promise<ResultatMutation> {
    const enFile = () => lireFile(this.stockage).find((e) => e.op_uuid === mutation.op_uuid);
    if (this.replayEnCours) await this.replayEnCours;
    if (enFile()) await this.viderFileHorsLigne();
    const reste = enFile();
    const record = mutation.record ? { record: mutation.record } : {};
    if (!reste) {
      const refus = this.abandonsDuCompte().find((a) => a.op_uuid === mutation.op_uuid);
      if (!refus) return { ok: true, ...record };
      this.oublierAbandons((a) => a.op_uuid === mutation.op_uuid);
      this.recalculer({});
      return { ok: false, message: refus.raison };
    }
    return {
      ok: true,
      horsLigne: true,
      ...record,
      message: reste.retenue ? textesEchange.retenue : textesEchange.horsLigne,
    };
  }

  /**
   * Puts back in the queue, held, the local versions of conflicts the server answered
   * and the user postponed (or left by signing out): the queue is the only place they
   * exist. They go ahead of the record's later changes and come back to the conflict
   * window at the next start or "Synchroniser". False when the browser refused to store them.
   */
  reporterConflitsWifi(entrees: readonly EntreeConflit[]): boolean {
    const session = this.deps.session();
    if (!session) return false;
    let stockees = true;
    for (const entree of entrees) {
      if (!entree.local) continue;
      const mutation: MutationWifi = {
        op_uuid: this.uuid(),
        type: 'upsert',
        table: entree.table,
        record: entree.local,
        ...(entree.base_version !== undefined ? { base_version: entree.base_version } : {}),
        cree_le: this.maintenant(),
        compte: session.compte,
        retenue: true,
        reportee: true,
      };
      this.reporteesIci.add(mutation.op_uuid);
      stockees = remettreEnFile(mutation, this.stockage) && stockees;
    }
    this.recalculer({});
    return stockees;
  }

  /** Replays this account's queued changes; a replay already running is awaited, not doubled. */
  viderFileHorsLigne(): Promise<void> {
    if (!this.replayEnCours) {
      this.replayEnCours = this.rejouer().finally(() => {
        this.replayEnCours = null;
      });
    }
    return this.replayEnCours;
  }

  /**
   * Whether a replay sends this entry now. Held entries wait, except postponed conflicts
   * when `relancer` says so (the session's first replay, "Synchroniser") — and, before the
   * user asks, not those postponed in this very session.
   */
  private envoyable(entree: MutationWifi, relancer: boolean): boolean {
    if (!entree.retenue) return true;
    return entree.reportee === true && relancer && !this.reporteesIci.has(entree.op_uuid);
  }

  private async rejouer(): Promise<void> {
    const session = this.deps.session();
    if (!session) return;
    const file = this.fileDuCompte();
    if (file.length === 0) return;
    const relancer = this.relancerReportees;
    const terminees = new Set<string>();
    const aRetenir = new Set<string>();
    // records whose earlier change ended in a conflict during this replay
    const bloquees = new Set<string>();
    // records whose postponed conflict is over (accepted or refused for good): their held changes go
    const liberees = new Set<string>();
    // changes the server refused for good: they leave the queue, and the user is told which
    const abandons: AbandonFile[] = [];
    let arret: 'revoque' | 'horsLigne' | null = null;
    for (const [rang, entree] of file.entries()) {
      const cle = cleFiche(entree.table, idDe(entree));
      if (!this.envoyable(entree, relancer)) continue;
      if (bloquees.has(cle)) {
        aRetenir.add(entree.op_uuid);
        continue;
      }
      const corps = corpsEnvoye(entree);
      const octets = octetsUtf8(corps);
      // queued before sizes were checked: the server would not even read it
      const issue: Issue =
        octets > TAILLE_MAX_CORPS_REQUETE
          ? { type: 'refuse', message: textesEchange.tropVolumineuseFile(octets) }
          : issueEnvoi(await this.deps.transport.envoyer(session.jeton, corps));
      if (issue.type === 'revoque') {
        this.deps.sessionRefusee(issue.message);
        arret = 'revoque';
        break;
      }
      if (issue.type === 'horsLigne') {
        arret = 'horsLigne';
        break;
      }
      if (issue.type === 'conflit' && issue.current && entree.type === 'upsert' && entree.record) {
        this.deps.ajouterConflit(entreeConflit(entree, issue.current, file.slice(rang + 1)));
        bloquees.add(cle);
      } else {
        if (issue.type === 'refuse' || issue.type === 'conflit') abandons.push(this.abandon(entree, issue.message));
        if (entree.reportee) liberees.add(cle);
      }
      terminees.add(entree.op_uuid);
    }
    if (abandons.length > 0 && !noterAbandons(abandons, this.stockageAbandons)) this.abandonsMemoire.push(...abandons);
    // from a fresh read: what was queued while the requests ran stays as it is
    modifierFile(
      (actuelle) =>
        actuelle
          .filter((e) => !terminees.has(e.op_uuid))
          .map((e) => {
            if (aRetenir.has(e.op_uuid)) return { ...e, retenue: true };
            if (e.retenue && !e.reportee && liberees.has(cleFiche(e.table, idDe(e)))) return sansRetenue(e);
            return e;
          }),
      this.stockage,
    );
    if (arret === 'revoque') return;
    if (arret === 'horsLigne') {
      this.recalculer({ enLigne: false });
      return;
    }
    if (relancer) this.relancerReportees = false;
    this.recalculer({ enLigne: true });
    await this.rafraichirSnapshotWifi();
  }

  /** The notice of a dropped change: its module's record named as the user knows it, and why. */
  private abandon(entree: MutationWifi, raison: string): AbandonFile {
    const id = idDe(entree);
    const module = moduleParTable(entree.table);
    // the table a stored entry names: only the copy's own tables, never an inherited member
    const fiches = membrePropre(this.base, entree.table);
    const fiche = entree.record ?? fiches?.find((f) => f.id === id) ?? { id };
    return {
      op_uuid: entree.op_uuid,
      ...(entree.compte !== undefined ? { compte: entree.compte } : {}),
      type: entree.type,
      table: entree.table,
      reference: abrege(module ? valeurTitreFiche(module, fiche) : id.slice(0, 8)),
      raison,
      le: this.maintenant(),
    };
  }

  private oublierAbandons(retirer: (a: AbandonFile) => boolean): void {
    retirerAbandons(retirer, this.stockageAbandons);
    this.abandonsMemoire = this.abandonsMemoire.filter((a) => !retirer(a));
  }

  /** The user closed the notice: this account's dropped changes are not shown again. */
  fermerAbandons(): void {
    const session = this.deps.session();
    if (!session) return;
    this.oublierAbandons((a) => a.compte === session.compte);
    this.recalculer({});
  }

  /**
   * The timer's and the "Synchroniser" button's step: replay a waiting queue, else read
   * the snapshot. The button (`demandeUtilisateur`) also sends the postponed conflicts again.
   */
  synchroniser(demandeUtilisateur = false): Promise<void> {
    if (demandeUtilisateur) {
      this.relancerReportees = true;
      this.reporteesIci.clear();
    }
    const envoyables = this.fileDuCompte().filter((e) => this.envoyable(e, this.relancerReportees));
    return envoyables.length > 0 ? this.viderFileHorsLigne() : this.rafraichirSnapshotWifi();
  }

  /**
   * The user's choice on a conflict the server reported.
   *
   * The local side is the record's latest change queued by this account: when a later
   * one was queued since the window showed the entry, the entry comes back refreshed.
   * Keeping it sends it compared with the server copy the window showed (that version as
   * `base_version`, not forced): a change saved meanwhile by someone else makes the
   * server answer 409 with its copy, and the entry comes back refreshed, to be chosen
   * again. When the server cannot be reached, the same compared change is queued (ahead
   * of the record's other changes), so the choice is kept and still cannot overwrite a
   * copy nobody saw. Once settled, this account's queued upserts of the record leave the
   * queue (the kept or the taken version stands for them) and its held changes are free.
   */
  async resoudreConflitWifi(entree: EntreeConflit, choix: ChoixConflit): Promise<ResultatResolutionWifi> {
    const session = this.deps.session();
    if (!session) return { etat: 'echec', message: textesEchange.sansSession };
    const { compte } = session;
    const enFile = upsertsDeFiche(this.fileDuCompte(), entree.table, entree.id);
    const derniere = enFile.at(-1)?.record;
    if (derniere && JSON.stringify(derniere) !== JSON.stringify(entree.local)) {
      return { etat: 'rafraichi', entree: { ...entree, local: derniere, versions_locales: enFile.length + 1 } };
    }
    const regler = (file: MutationWifi[]) => sansUpsertsDe(file, compte, entree.table, entree.id);

    if (choix === 'distant' || !entree.local) return this.conclure(modifierFile(regler, this.stockage));
    const gardee: MutationWifi = {
      op_uuid: this.uuid(),
      type: 'upsert',
      table: entree.table,
      record: entree.local,
      base_version: versionDe(entree.distant.version_enregistrement),
      cree_le: this.maintenant(),
      compte,
    };
    const issue = issueEnvoi(await this.deps.transport.envoyer(session.jeton, corpsEnvoye(gardee)));
    switch (issue.type) {
      case 'succes':
        return this.conclure(modifierFile(regler, this.stockage));
      case 'conflit':
        if (!issue.current) return { etat: 'echec', message: issue.message };
        // the screens show the new copy too
        await this.rafraichirSnapshotWifi();
        return { etat: 'rafraichi', entree: { ...entree, distant: issue.current } };
      case 'refuse':
        return { etat: 'echec', message: issue.message };
      case 'horsLigne':
      case 'revoque': {
        // kept for this account's next replay (its next session, when the server refused this one)
        const gardeeEnFile = modifierFile((file) => placerAvant(regler(file), gardee), this.stockage);
        if (issue.type === 'revoque') this.deps.sessionRefusee(issue.message);
        else this.courant = { ...this.courant, enLigne: false };
        this.recalculer({});
        return gardeeEnFile ? { etat: 'resolu' } : { etat: 'echec', message: textesEchange.stockageRefuse };
      }
    }
  }

  private async conclure(fileEcrite: boolean): Promise<ResultatResolutionWifi> {
    this.recalculer({});
    await this.rafraichirSnapshotWifi();
    return fileEcrite ? { etat: 'resolu' } : { etat: 'echec', message: textesEchange.stockageRefuse };
  }
}

// A record's reference in a notice: enough to find it, never the whole of an oversized field.
const LONGUEUR_REFERENCE = 60;
const abrege = (texte: string) => (texte.length > LONGUEUR_REFERENCE ? `${texte.slice(0, LONGUEUR_REFERENCE - 1)}…` : texte);

function sansRetenue(mutation: MutationWifi): MutationWifi {
  const { retenue: _retenue, ...reste } = mutation;
  return reste;
}

/** The queue once a conflict of this record is settled: the account's upserts of it gone, its held changes free. */
function sansUpsertsDe(file: readonly MutationWifi[], compte: string, table: string, id: string): MutationWifi[] {
  const siens = (e: MutationWifi) => e.compte === compte && memeFiche(e, table, id);
  return file.filter((e) => !(siens(e) && e.type === 'upsert')).map((e) => (siens(e) && e.retenue ? sansRetenue(e) : e));
}

/** The request body as sent: the mutation without what only the queue keeps, with `force`. */
function corpsEnvoye(mutation: MutationWifi): string {
  const { compte: _compte, retenue: _retenue, reportee: _reportee, force, ...reste } = mutation;
  return JSON.stringify({ ...reste, force: force === true });
}

/**
 * A conflict entry for a change the server answered with `current`. Its local side is
 * the record's latest upsert among the account's `suivantes` (the changes queued after
 * it), and the entry says how many local changes that latest one stands for.
 */
function entreeConflit(mutation: MutationWifi, current: ValeursFiche, suivantes: readonly MutationWifi[] = []): EntreeConflit {
  const id = idDe(mutation);
  const plusTard = upsertsDeFiche(suivantes, mutation.table, id);
  return {
    table: mutation.table,
    id,
    local: plusTard.at(-1)?.record ?? mutation.record,
    distant: current,
    source: 'wifi',
    ...(mutation.base_version !== undefined ? { base_version: mutation.base_version } : {}),
    ...(plusTard.length > 0 ? { versions_locales: plusTard.length + 1 } : {}),
  };
}

/** Replays or reads every `intervalle` ms until the returned function is called. */
export function demarrerSondage(echange: Pick<EchangeWifi, 'synchroniser'>, intervalle = 4000): () => void {
  const minuterie = setInterval(() => void echange.synchroniser().catch(() => undefined), intervalle);
  return () => clearInterval(minuterie);
}
