// A collaborator's exchange with the sharing server: the copy of the main device's tables
// read from the snapshot (with this account's queued changes laid over), the online flag,
// each change sent to the server, the offline queue's replay and the settling of a
// version conflict the server reported.
//
// Nothing here touches the browser's own database: a collaborator keeps no business data
// of their own, only the queue of changes the server has not received yet.

import { uuidV4 } from './aleatoire';
import { appelerServeur, type ReponseHttp } from './appel-serveur';
import { tablesModules } from './catalogue';
import type { ValeursFiche } from './catalogue/types';
import {
  ajouterAFile,
  entreesDuCompte,
  idDe,
  lireFile,
  memeFiche,
  modifierFile,
  remettreEnFile,
  stockageLocalFile,
  superposerFile,
  type MutationWifi,
  type StockageFile,
} from './file-hors-ligne';
import { maintenantIso } from './horloge';
import { lireSnapshotHttp, tablesDuSnapshot, type ReponseSnapshot } from './lecture-snapshot';
import { lecteurSnapshot } from './lecture-snapshot-travail';
import type { ChoixConflit, EntreeConflit } from './paquet-sync';
import { versionDe } from './versions';
import { estObjet } from './objet';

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
} as const;

export interface TransportWifi {
  /** `empreinte`: the print of the copy held, so that the same answer comes back `inchange`. */
  snapshot(jeton: string, empreinte?: string): Promise<ReponseSnapshot>;
  envoyer(jeton: string, mutation: Record<string, unknown>): Promise<ReponseHttp>;
}

/** The server that served the page, same origin, everything read in the page. */
export const transportHttp: TransportWifi = {
  snapshot: lireSnapshotHttp,
  envoyer: (jeton, mutation) =>
    appelerServeur('/api/wifi/mutate', {
      method: 'POST',
      headers: { Authorization: `Bearer ${jeton}`, 'Content-Type': 'application/json' },
      body: JSON.stringify(mutation),
    }),
};

/** The same server, the snapshot read in a worker (the page's thread stays free). */
export const transportWifi: TransportWifi = {
  snapshot: lecteurSnapshot(),
  envoyer: (jeton, mutation) => transportHttp.envoyer(jeton, mutation),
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

type Issue =
  | { type: 'revoque'; message: string }
  | { type: 'refuse'; message: string }
  | { type: 'conflit'; current: ValeursFiche | null }
  | { type: 'horsLigne' }
  | { type: 'succes'; record: ValeursFiche | null };

const texte = (v: unknown, defaut: string) => (typeof v === 'string' && v !== '' ? v : defaut);

function issueEnvoi(reponse: ReponseHttp): Issue {
  if (!reponse.joint || reponse.corps === null) return { type: 'horsLigne' };
  const { statut, corps } = reponse;
  if (statut === 401) return { type: 'revoque', message: texte(corps.erreur, textesEchange.revoque) };
  if (statut === 403) return { type: 'refuse', message: texte(corps.erreur, textesEchange.refusRole) };
  if (statut === 409) return { type: 'conflit', current: estObjet(corps.current) ? corps.current : null };
  if (corps.ok === true) return { type: 'succes', record: estObjet(corps.record) ? corps.record : null };
  return { type: 'refuse', message: texte(corps.erreur, textesEchange.refusMaitre) };
}

const cleFiche = (table: string, id: string) => `${table}\u0000${id}`;

export class EchangeWifi {
  private readonly stockage: StockageFile;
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
  // a read that started before another one finished must not replace its newer answer
  private lectures = 0;

  constructor(
    private readonly deps: DependancesEchange,
    tablesInitiales?: unknown,
  ) {
    this.stockage = deps.stockage ?? stockageLocalFile;
    this.maintenant = deps.maintenant ?? maintenantIso;
    this.uuid = deps.uuid ?? uuidV4;
    this.nomsTables = deps.tables ?? tablesModules;
    this.base = tablesDuSnapshot(tablesInitiales ?? {}, this.nomsTables) ?? tablesDuSnapshot({}, this.nomsTables)!;
    this.courant = { tables: {}, enLigne: true, enAttente: 0 };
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

  private recalculer(changes: Partial<EtatEchange>, baseChangee = false): void {
    const file = this.fileDuCompte();
    // The screens reload when the tables change identity: an unchanged poll keeps it.
    const texteFile = JSON.stringify(file);
    if (baseChangee || texteFile !== this.fileSuperposee) {
      this.fileSuperposee = texteFile;
      this.tablesVisibles = superposerFile(this.base, file);
    }
    this.courant = { ...this.courant, ...changes, tables: this.tablesVisibles, enAttente: file.length };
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

    const issue = issueEnvoi(await this.deps.transport.envoyer(session.jeton, corpsEnvoye(mutation)));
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
        return { ok: false, message: textesEchange.conflitServeur };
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
   * without it) and answers for it: sent when it left the queue, else still waiting.
   */
  private async rejouerDerriere(mutation: MutationWifi): Promise<ResultatMutation> {
    const enFile = () => lireFile(this.stockage).find((e) => e.op_uuid === mutation.op_uuid);
    if (this.replayEnCours) await this.replayEnCours;
    if (enFile()) await this.viderFileHorsLigne();
    const reste = enFile();
    const record = mutation.record ? { record: mutation.record } : {};
    if (!reste) return { ok: true, ...record };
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
    let arret: 'revoque' | 'horsLigne' | null = null;
    for (const entree of file) {
      const cle = cleFiche(entree.table, idDe(entree));
      if (entree.retenue && !(entree.reportee && relancer)) continue;
      if (bloquees.has(cle)) {
        aRetenir.add(entree.op_uuid);
        continue;
      }
      const issue = issueEnvoi(await this.deps.transport.envoyer(session.jeton, corpsEnvoye(entree)));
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
        this.deps.ajouterConflit(entreeConflit(entree, issue.current));
        bloquees.add(cle);
      } else if (entree.reportee) liberees.add(cle);
      terminees.add(entree.op_uuid);
    }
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

  /**
   * The timer's and the "Synchroniser" button's step: replay a waiting queue, else read
   * the snapshot. The button (`demandeUtilisateur`) also sends the postponed conflicts again.
   */
  synchroniser(demandeUtilisateur = false): Promise<void> {
    if (demandeUtilisateur) this.relancerReportees = true;
    const envoyables = this.fileDuCompte().filter((e) => !e.retenue || (e.reportee && this.relancerReportees));
    return envoyables.length > 0 ? this.viderFileHorsLigne() : this.rafraichirSnapshotWifi();
  }

  /**
   * The user's choice on a conflict the server reported. This account's queued upserts of
   * the record leave the queue and its held deletions are released. Keeping the local
   * version sends it forced; when the server cannot be reached it is queued instead, so
   * the choice is not lost. Gives a message when the choice could not be kept.
   */
  async resoudreConflitWifi(entree: EntreeConflit, choix: ChoixConflit): Promise<{ ok: boolean; message?: string }> {
    const session = this.deps.session();
    if (!session) return { ok: false, message: textesEchange.sansSession };
    const retiree = modifierFile(
      (file) =>
        file
          .filter((e) => !(e.compte === session.compte && e.type === 'upsert' && memeFiche(e, entree.table, entree.id)))
          .map((e) => (e.compte === session.compte && e.retenue && memeFiche(e, entree.table, entree.id) ? sansRetenue(e) : e)),
      this.stockage,
    );
    let resultat: { ok: boolean; message?: string } = { ok: true };
    if (choix === 'local' && entree.local) {
      const forcee: MutationWifi = {
        op_uuid: this.uuid(),
        type: 'upsert',
        table: entree.table,
        record: entree.local,
        base_version: versionDe(entree.distant.version_enregistrement),
        cree_le: this.maintenant(),
        force: true,
        compte: session.compte,
      };
      const issue = issueEnvoi(await this.deps.transport.envoyer(session.jeton, corpsEnvoye(forcee)));
      if (issue.type === 'horsLigne' || issue.type === 'revoque') {
        // kept for this account's next session when the server refused this one
        if (!ajouterAFile(forcee, this.stockage)) resultat = { ok: false, message: textesEchange.stockageRefuse };
        if (issue.type === 'revoque') this.deps.sessionRefusee(issue.message);
        else this.courant = { ...this.courant, enLigne: false };
      }
    }
    if (!retiree && resultat.ok) resultat = { ok: false, message: textesEchange.stockageRefuse };
    this.recalculer({});
    await this.rafraichirSnapshotWifi();
    return resultat;
  }
}

function sansRetenue(mutation: MutationWifi): MutationWifi {
  const { retenue: _retenue, ...reste } = mutation;
  return reste;
}

/** The request body: the mutation without what only the queue keeps, with `force`. */
function corpsEnvoye(mutation: MutationWifi): Record<string, unknown> {
  const { compte: _compte, retenue: _retenue, reportee: _reportee, force, ...reste } = mutation;
  return { ...reste, force: force === true };
}

const entreeConflit = (mutation: MutationWifi, current: ValeursFiche): EntreeConflit => ({
  table: mutation.table,
  id: idDe(mutation),
  local: mutation.record,
  distant: current,
  source: 'wifi',
  ...(mutation.base_version !== undefined ? { base_version: mutation.base_version } : {}),
});

/** Replays or reads every `intervalle` ms until the returned function is called. */
export function demarrerSondage(echange: Pick<EchangeWifi, 'synchroniser'>, intervalle = 4000): () => void {
  const minuterie = setInterval(() => void echange.synchroniser().catch(() => undefined), intervalle);
  return () => clearInterval(minuterie);
}
