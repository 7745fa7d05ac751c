// The main device's side of the Wi-Fi exchange, without the host: the snapshot it
// publishes, and the changes it pulls written into the database.
//
// Snapshot (compact JSON, members in this order): app_nom, app_version,
// identifiant_paquet, structure (stored settings over the defaults, images within the
// bound of core/visuels), comptes (every account as stored), invitations (each with
// expire_le_ms), tables (one member per module table in catalogue order, training
// records left out), tombstones.
//
// Pulled changes are kept in the meta store until written (`mutations_wifi_en_attente`):
// the server forgets a change once handed over, so a change that cannot be written now
// (storage full, a failing write) waits there and is retried first at the next cycle,
// ahead of newer ones, instead of being lost. A change naming a table the catalogue does
// not know is dropped with a journal note. A pulled upsert of a record the main device
// changed after the version the collaborator started from is not laid over it: both
// versions are kept as a conflict entry (`conflits_wifi`) for the owner to settle. So is
// a record the owner's form saves from a version such a pulled change has since passed,
// and a pulled deletion of a record the main device wrote past the version deleted.

import { CLE_INVITATIONS, CLE_STRUCTURE, STORE_COMPTES, STORE_META, STORE_PARAMETRES, ouvrirBase, type EntreeCle } from './base';
import { moduleParTable, tablesModules, type ValeursFiche } from './catalogue';
import { ecrireInvitationsDansTransaction, lireInvitationsDansTransaction, type Invitation } from './equipe';
import { enregistrerFiche, EcritureRefusee, supprimerFiches, type Fiche } from './fiches';
import { maintenantIso } from './horloge';
import { identiteApplication } from './identite';
import { ajouterJournal } from './journal';
import { UTILISATEUR_COLLAB_WIFI } from './journal-chaine';
import { structureSurDefauts, type Structure } from './structure';
import { structurePubliee } from './visuels';
import { cederLaMain } from './taches';
import { lireTombstones } from './tombstones';
import { dansTransaction } from './transaction';
import { estObjet } from './objet';
import { versionDe, versionExacte } from './versions';

export const CLE_MUTATIONS_WIFI = 'mutations_wifi_en_attente';
export const CLE_CONFLITS_WIFI = 'conflits_wifi';

// Records read and written out per task while the snapshot is built: a few milliseconds each.
const FICHES_PAR_PAGE = 400;

type Objet = Record<string, unknown>;

const texteRenseigne = (valeur: unknown): valeur is string => typeof valeur === 'string' && valeur !== '';

async function lireMeta(cle: string): Promise<unknown> {
  const base = await ouvrirBase();
  return ((await base.get(STORE_META, cle)) as EntreeCle | undefined)?.valeur;
}

function ecrireMeta(cle: string, valeur: unknown): Promise<void> {
  return dansTransaction([STORE_META], async (tx) => {
    await tx.objectStore(STORE_META).put({ cle, valeur });
  });
}

// ---- the snapshot --------------------------------------------------------------------

/** An invitation as published: `expire_le_ms` filled from `expire_le` when missing. */
function invitationPubliee(invitation: unknown): unknown {
  if (!estObjet(invitation) || typeof invitation.expire_le_ms === 'number') return invitation;
  const ms = typeof invitation.expire_le === 'string' ? Date.parse(invitation.expire_le) : NaN;
  return Number.isFinite(ms) ? { ...invitation, expire_le_ms: ms } : invitation;
}

/**
 * One table's records as the text inside its array, read and written a page per task,
 * training records left out.
 */
async function texteTable(table: string): Promise<string[]> {
  const base = await ouvrirBase();
  const parties: string[] = [];
  let derniere: IDBValidKey | undefined;
  for (;;) {
    const plage = derniere === undefined ? undefined : IDBKeyRange.lowerBound(derniere, true);
    const fiches = (await base.getAll(table, plage, FICHES_PAR_PAGE)) as Objet[];
    const publiees = fiches.filter((fiche) => fiche.est_formation !== true);
    if (publiees.length > 0) parties.push(JSON.stringify(publiees).slice(1, -1));
    if (fiches.length < FICHES_PAR_PAGE) return parties;
    // the store's key is the record's id
    derniere = fiches.at(-1)!.id as IDBValidKey;
    await cederLaMain();
  }
}

/**
 * The snapshot's compact JSON text, in parts to be put end to end (it runs to megabytes:
 * it is neither built nor handed over as one string, see the host bridge). Built from the
 * database as it stands; `structureEnMemoire` and `invitationsEnMemoire` stand in for
 * settings and an invitation list that were never stored.
 */
export async function construireSnapshotWifi(
  structureEnMemoire: Structure,
  invitationsEnMemoire: readonly unknown[] = [],
): Promise<string[]> {
  const base = await ouvrirBase();
  const [structureStockee, comptes, invitationsStockees, tombstones] = await Promise.all([
    base.get(STORE_PARAMETRES, CLE_STRUCTURE) as Promise<EntreeCle | undefined>,
    base.getAll(STORE_COMPTES),
    lireMeta(CLE_INVITATIONS),
    lireTombstones(),
  ]);
  const invitations = Array.isArray(invitationsStockees) ? invitationsStockees : invitationsEnMemoire;
  const tete = {
    app_nom: identiteApplication.nom,
    app_version: identiteApplication.version,
    identifiant_paquet: identiteApplication.identifiantPaquet,
    // an image stored before images were bounded is shared redrawn, never as megabytes
    structure: await structurePubliee(structureStockee ? structureSurDefauts(structureStockee.valeur) : structureEnMemoire),
    comptes,
    invitations: invitations.map(invitationPubliee),
  };
  const parties = [`${JSON.stringify(tete).slice(0, -1)},"tables":{`];
  for (const [i, table] of tablesModules.entries()) {
    parties.push(`${i > 0 ? ',' : ''}${JSON.stringify(table)}:[`);
    const pages = await texteTable(table);
    pages.forEach((page, p) => parties.push(p > 0 ? `,${page}` : page));
    parties.push(']');
    await cederLaMain();
  }
  parties.push(`},"tombstones":${JSON.stringify(tombstones)}}`);
  return parties;
}

// ---- pulled changes --------------------------------------------------------------------

/** A conflict between the main device's record and a collaborator's pulled change. */
export interface ConflitWifi {
  table: string;
  id: string;
  /** The record as the main device has it (or, for a form saved too late, as the form had it). */
  local: ValeursFiche | undefined;
  /** The collaborator's version, as the server stored it. */
  distant: Objet;
  source: 'wifi';
  utilisateur: string;
  recu_le: string;
  /**
   * The record as stored when the conflict arose, when it is not `local`: a form saved
   * from an older version keeps the form as `local` and the stored record as `distant`.
   * Null when no record was stored.
   */
  stockee?: ValeursFiche | null;
  /** The collaborator deleted the record (`distant` holds only its id and the version deleted). */
  suppression?: true;
}

export interface BilanMutations {
  /** Changes written (or already there: a replay). */
  appliquees: number;
  /** Changes kept as conflicts. */
  conflits: number;
  /** Changes dropped: malformed, or for a table the catalogue does not know. */
  ecartees: number;
  /** Changes still waiting after a failed write (retried at the next cycle). */
  enAttente: number;
}

type Genre = 'upsert' | 'delete' | 'malforme' | 'table-inconnue';

function genreMutation(mutation: unknown): Genre {
  if (!estObjet(mutation) || typeof mutation.table !== 'string') return 'malforme';
  if (mutation.type === 'upsert') {
    if (!estObjet(mutation.record) || !texteRenseigne(mutation.record.id)) return 'malforme';
  } else if (mutation.type === 'delete') {
    if (!texteRenseigne(mutation.id)) return 'malforme';
  } else return 'malforme';
  return moduleParTable(mutation.table) ? mutation.type : 'table-inconnue';
}

// Who wants to know that a conflict was stored (the conflict window, which shows them).
const ecouteursConflits = new Set<() => void>();

export function ecouterConflitsWifi(ecouteur: () => void): () => void {
  ecouteursConflits.add(ecouteur);
  return () => ecouteursConflits.delete(ecouteur);
}

async function ajouterConflit(conflit: ConflitWifi): Promise<void> {
  await dansTransaction([STORE_META], async (tx) => {
    const store = tx.objectStore(STORE_META);
    const existants = ((await store.get(CLE_CONFLITS_WIFI)) as EntreeCle | undefined)?.valeur;
    await store.put({ cle: CLE_CONFLITS_WIFI, valeur: [...(Array.isArray(existants) ? (existants as unknown[]) : []), conflit] });
  });
  for (const ecouteur of ecouteursConflits) ecouteur();
}

/** The pulled conflicts waiting for the owner, oldest first. */
export async function lireConflitsWifi(): Promise<ConflitWifi[]> {
  const valeur = await lireMeta(CLE_CONFLITS_WIFI);
  return Array.isArray(valeur) ? (valeur as ConflitWifi[]) : [];
}

/** The result of one change: written, kept as a conflict, or dropped. */
async function appliquerUne(mutation: Objet, genre: Genre): Promise<'appliquee' | 'conflit' | 'ecartee'> {
  if (genre === 'malforme') return 'ecartee';
  const table = mutation.table as string;
  const utilisateur = texteRenseigne(mutation.utilisateur) ? mutation.utilisateur : UTILISATEUR_COLLAB_WIFI;
  if (genre === 'table-inconnue') {
    const operation = texteRenseigne(mutation.op_uuid) ? mutation.op_uuid : '';
    await ajouterJournal(utilisateur, 'MUTATION_WIFI_ECARTEE', table, `table_inconnue op=${operation}`);
    return 'ecartee';
  }
  if (genre === 'delete') {
    // The version the collaborator deleted (the server adds the one it held when the
    // client gave none): a record the main device wrote past it is not deleted unseen.
    const versionVue = versionExacte(mutation.base_version);
    try {
      await supprimerFiches(
        table,
        [mutation.id as string],
        utilisateur,
        versionVue === null ? undefined : (stockee) => versionDe(stockee.version_enregistrement, 0) <= versionVue,
      );
      return 'appliquee';
    } catch (erreur) {
      if (!(erreur instanceof EcritureRefusee) || !erreur.stockee) throw erreur;
      await ajouterConflit({
        table,
        id: mutation.id as string,
        local: erreur.stockee,
        distant: { id: mutation.id, version_enregistrement: versionVue },
        suppression: true,
        source: 'wifi',
        utilisateur,
        recu_le: maintenantIso(),
      });
      return 'conflit';
    }
  }
  const record = mutation.record as Objet;
  // The server numbers a collaborator's change one above the version it replaced: a
  // stored version at or above it means the main device wrote the record since.
  const versionDistante = versionDe(record.version_enregistrement, 1);
  try {
    await enregistrerFiche(
      table,
      record,
      utilisateur,
      false,
      (stockee) => !stockee || versionDe(stockee.version_enregistrement, 0) < versionDistante,
    );
    return 'appliquee';
  } catch (erreur) {
    if (!(erreur instanceof EcritureRefusee)) throw erreur;
    await ajouterConflit({
      table,
      id: record.id as string,
      local: erreur.stockee,
      distant: record,
      source: 'wifi',
      utilisateur,
      recu_le: maintenantIso(),
    });
    return 'conflit';
  }
}

/**
 * Writes the changes waiting from earlier cycles, then the newly pulled ones, in order,
 * through the record store. The new ones are stored with the waiting ones before any is
 * written, so that none is lost if the page goes away in between (writing one twice is
 * harmless: the record store recognises its operation). The first write that fails
 * stops the run: it and the changes after it wait for the next cycle, in their order.
 */
export async function appliquerMutationsTirees(nouvelles: readonly unknown[]): Promise<BilanMutations> {
  const enAttente = await lireMeta(CLE_MUTATIONS_WIFI);
  const liste: unknown[] = [...(Array.isArray(enAttente) ? (enAttente as unknown[]) : []), ...nouvelles];
  const bilan: BilanMutations = { appliquees: 0, conflits: 0, ecartees: 0, enAttente: 0 };
  if (liste.length === 0) return bilan;
  if (nouvelles.length > 0) await ecrireMeta(CLE_MUTATIONS_WIFI, liste);

  let faites = 0;
  try {
    for (const mutation of liste) {
      const issue = await appliquerUne(mutation as Objet, genreMutation(mutation));
      if (issue === 'appliquee') bilan.appliquees++;
      else if (issue === 'conflit') bilan.conflits++;
      else bilan.ecartees++;
      faites++;
    }
  } catch {
    // kept for the next cycle, from the one that failed
  }
  const restantes = liste.slice(faites);
  bilan.enAttente = restantes.length;
  await ecrireMeta(CLE_MUTATIONS_WIFI, restantes).catch(() => undefined);
  return bilan;
}

/**
 * Writes a record the main device edited from version `versionBase`. When the stored
 * record went past that version meanwhile (a collaborator's change pulled while the form
 * was open), nothing is written: the form's version and the stored one are kept as a
 * conflict for the owner to settle, and null comes back.
 */
export async function enregistrerDepuisBase(
  table: string,
  valeurs: ValeursFiche,
  utilisateur: string,
  versionBase: number,
): Promise<Fiche | null> {
  try {
    return await enregistrerFiche(
      table,
      valeurs,
      utilisateur,
      false,
      (stockee) => !stockee || versionDe(stockee.version_enregistrement, 0) <= versionBase,
    );
  } catch (erreur) {
    if (!(erreur instanceof EcritureRefusee) || !erreur.stockee) throw erreur;
    const stockee = erreur.stockee;
    await ajouterConflit({
      table,
      id: String(stockee.id),
      local: { ...stockee, ...valeurs, version_enregistrement: versionBase },
      distant: stockee,
      stockee,
      source: 'wifi',
      utilisateur,
      recu_le: maintenantIso(),
    });
    return null;
  }
}

// ---- accounts and invitations coming back from the server --------------------------------

// What the server legitimately changes in an account: a collaborator's first sign-in
// replaces the salt, both hashes and clears the first-access flag. Everything else
// (active flag, role, names) is the owner's, and the server's copy may be older.
const CHAMPS_COMPTE_SERVEUR = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'premier_acces'] as const;

/**
 * Takes from the server's accounts only what the server changes, into the accounts of
 * the same id (never the owner's); the owner's latest actions (a revocation a second
 * ago) are kept. Returns the number of accounts changed.
 */
export function fusionnerComptesTires(tires: unknown): Promise<number> {
  if (!Array.isArray(tires) || tires.length === 0) return Promise.resolve(0);
  const parId = new Map<string, Objet>();
  for (const compte of tires) if (estObjet(compte) && texteRenseigne(compte.id)) parId.set(compte.id, compte);
  return dansTransaction([STORE_COMPTES], async (tx) => {
    const store = tx.objectStore(STORE_COMPTES);
    const locaux = (await store.getAll()) as Objet[];
    let changes = 0;
    for (const local of locaux) {
      const tire = typeof local.id === 'string' ? parId.get(local.id) : undefined;
      if (!tire || local.role === 'proprietaire') continue;
      const fusion = { ...local };
      for (const champ of CHAMPS_COMPTE_SERVEUR) {
        const valeur = tire[champ];
        const attendu = champ === 'premier_acces' ? 'boolean' : 'string';
        if (typeof valeur === attendu) fusion[champ] = valeur;
      }
      if (CHAMPS_COMPTE_SERVEUR.some((champ) => fusion[champ] !== local[champ])) {
        await store.put(fusion);
        changes++;
      }
    }
    return changes;
  });
}

// a pulled status may be any text: a Map, so "constructor" ranks as unknown
const RANG_STATUT: ReadonlyMap<unknown, number> = new Map([
  ['active', 0],
  ['consommee', 1],
  ['annulee', 2],
]);
const rangStatut = (statut: unknown) => RANG_STATUT.get(statut) ?? -1;

/**
 * The local invitation list with, for each code, the more advanced status of the two
 * lists (active, then consumed, then cancelled). Local entries the server lacks are
 * kept (one created a second ago, its code already sent); the order is the local one.
 */
export function fusionInvitations(locales: readonly unknown[], tirees: readonly unknown[]): unknown[] {
  const statutParCode = new Map<string, unknown>();
  for (const tiree of tirees) {
    if (!estObjet(tiree) || typeof tiree.code !== 'string') continue;
    const connu = statutParCode.get(tiree.code);
    if (connu === undefined || rangStatut(tiree.statut) > rangStatut(connu)) statutParCode.set(tiree.code, tiree.statut);
  }
  return locales.map((locale) => {
    if (!estObjet(locale) || typeof locale.code !== 'string') return locale;
    const distant = statutParCode.get(locale.code);
    return distant !== undefined && rangStatut(distant) > rangStatut(locale.statut) ? { ...locale, statut: distant } : locale;
  });
}

/** Merges the server's invitation list into the stored one; true when the stored list changed. */
export function fusionnerInvitationsTirees(tirees: unknown): Promise<boolean> {
  if (!Array.isArray(tirees)) return Promise.resolve(false);
  return dansTransaction([STORE_META], async (tx) => {
    const locales = await lireInvitationsDansTransaction(tx);
    const fusion = fusionInvitations(locales, tirees);
    if (fusion.every((invitation, i) => invitation === locales[i])) return false;
    // each merged entry is a local invitation, its status taken from the server's
    await ecrireInvitationsDansTransaction(tx, fusion as Invitation[]);
    return true;
  });
}
