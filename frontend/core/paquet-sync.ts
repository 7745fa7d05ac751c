// The synchronisation package: a JSON file carrying every module record (training
// records left out) and the deletion markers of one device to another, and the
// resolution of the conflicts its import (or the Wi-Fi exchange) sets aside.
//
// Package (two-space indentation, members in this order): version_format (1),
// appareil_emetteur, genere_le, tables (one member per module table, catalogue order),
// tombstones. Nothing but `tables` and `tombstones` is read on import.
//
// An import is one transaction over the module stores, the meta store and the journal:
// a package that turns out bad halfway leaves nothing of itself behind. A deletion marker
// for a record the package also carries is set aside (neither applied nor kept): the
// record was written again after its deletion somewhere, and a marker must never let an
// older copy win over a newer one.

import { CLE_TOMBSTONES, STORE_JOURNAL, STORE_META, ouvrirBase, type EntreeCle } from './base';
import { tablesModules, type ValeursFiche } from './catalogue';
import { uuidV4 } from './aleatoire';
import { maintenantIso, maintenantMs } from './horloge';
import { exempleApresEcriture, verifierTable } from './fiches';
import { codeCourtApplication } from './identite';
import { ajouterJournalDansTransaction } from './journal';
import { ensemble } from './requetes';
import { CLE_CONFLITS_WIFI } from './synchro-wifi';
import { appliquerTombstonesDansTransaction, ecrireTombstonesDansTransaction, lireTombstonesDansTransaction } from './tombstones';
import { cleTombstone, fusionnerListes, normaliserTombstones, type Tombstone } from './tombstones-liste';
import { dansTransaction } from './transaction';
import { estObjet } from './objet';
import { VERSION_MAX, nombreHorsVersion, versionDe } from './versions';

export const VERSION_FORMAT_PAQUET = 1;
export const TYPE_PAQUET = 'application/json';
const CLE_APPAREIL = 'appareil_sync';

type Objet = Record<string, unknown>;

/** One record both devices changed to the same version, or a Wi-Fi change met by a local one. */
export interface EntreeConflit {
  table: string;
  id: string;
  /** This device's record (absent when it was deleted while the conflict waited). */
  local: ValeursFiche | undefined;
  distant: ValeursFiche;
  source: 'paquet' | 'wifi';
  /** Entries the Wi-Fi cycle stored: who sent the change and when it arrived. */
  utilisateur?: string;
  recu_le?: string;
  /** The stored record the entry was made against, when it is not `local` (null: none was stored). */
  stockee?: ValeursFiche | null;
  /** A collaborator's change the server refused: the version it was made from, sent again when postponed. */
  base_version?: number;
  /** How many offline changes of the record `local` stands for when more than one: it is the latest of them. */
  versions_locales?: number;
  /**
   * The other side is a deletion (a collaborator deleted the record the main device had
   * changed since): `distant` holds only the id and the version deleted, and taking it
   * deletes the record.
   */
  suppression?: true;
}

export function nomFichierPaquet(instantMs: number): string {
  return `sync-${codeCourtApplication.toLowerCase()}-${instantMs}.json`;
}

// ---- export ---------------------------------------------------------------------------

/** A short, stable name of this device, drawn once and kept in the meta store. */
async function identifiantAppareil(): Promise<string> {
  return dansTransaction([STORE_META], async (tx) => {
    const store = tx.objectStore(STORE_META);
    const lu = ((await store.get(CLE_APPAREIL)) as EntreeCle | undefined)?.valeur;
    if (typeof lu === 'string' && lu !== '') return lu;
    const nouveau = `${codeCourtApplication.toLowerCase()}-${uuidV4().slice(0, 8)}`;
    await store.put({ cle: CLE_APPAREIL, valeur: nouveau });
    return nouveau;
  });
}

export interface PaquetExporte {
  nomFichier: string;
  texte: string;
  nombreTombstones: number;
}

/** The package of this device's data as it stands, ready to be saved. */
export async function exporterPaquetSync(): Promise<PaquetExporte> {
  const appareil = await identifiantAppareil();
  const base = await ouvrirBase();
  const tx = base.transaction([...tablesModules, STORE_META], 'readonly');
  const [contenus, entreeTombstones] = await Promise.all([
    Promise.all(tablesModules.map((table) => tx.objectStore(table).getAll() as Promise<Objet[]>)),
    tx.objectStore(STORE_META).get(CLE_TOMBSTONES) as Promise<EntreeCle | undefined>,
  ]);
  await tx.done;
  const instant = maintenantMs();
  const tables: Record<string, Objet[]> = {};
  tablesModules.forEach((table, i) => {
    tables[table] = contenus[i]!.filter((fiche) => fiche.est_formation !== true);
  });
  const tombstones = normaliserTombstones(entreeTombstones?.valeur);
  const paquet = {
    version_format: VERSION_FORMAT_PAQUET,
    appareil_emetteur: appareil,
    genere_le: new Date(instant).toISOString(),
    tables,
    tombstones,
  };
  return { nomFichier: nomFichierPaquet(instant), texte: JSON.stringify(paquet, null, 2), nombreTombstones: tombstones.length };
}

// ---- comparison -------------------------------------------------------------------------

export interface ResultatComparaison {
  ajoutes: ValeursFiche[];
  remplaces: ValeursFiche[];
  conflits: EntreeConflit[];
}

// The record's text without what every write changes even when the content stays, and
// without the example flag, which is each device's own (an example that went to another
// device came in there as an ordinary record, and is the same record).
const contenuComparable = (fiche: ValeursFiche) => JSON.stringify({ ...fiche, modifie_le: '', op_uuid: '', est_exemple: false });

// A received record as it is stored here: never an example unless the local copy is one.
function telQueStockee(recue: ValeursFiche, locale: ValeursFiche | undefined): ValeursFiche {
  const exemple = exempleApresEcriture(recue.est_exemple, locale);
  return recue.est_exemple === exemple ? recue : { ...recue, est_exemple: exemple };
}

export function comparerPaquet(
  locales: readonly ValeursFiche[],
  recues: readonly ValeursFiche[],
  table: string,
): ResultatComparaison {
  const parId = new Map<string, ValeursFiche>();
  for (const locale of locales) parId.set(String(locale.id), locale);
  const resultat: ResultatComparaison = { ajoutes: [], remplaces: [], conflits: [] };
  for (const recue of recues) {
    const id = String(recue.id);
    const locale = parId.get(id);
    if (!locale) {
      resultat.ajoutes.push(telQueStockee(recue, undefined));
      continue;
    }
    const vRecue = versionDe(recue.version_enregistrement);
    const vLocale = versionDe(locale.version_enregistrement);
    if (vRecue > vLocale) resultat.remplaces.push(telQueStockee(recue, locale));
    else if (vRecue === vLocale && contenuComparable(recue) !== contenuComparable(locale)) {
      resultat.conflits.push({ table, id, local: locale, distant: recue, source: 'paquet' });
    }
  }
  return resultat;
}

// ---- import -----------------------------------------------------------------------------

interface PaquetLu {
  /** Only the catalogue's tables whose member is a list. */
  tables: Map<string, ValeursFiche[]>;
  tombstones: Tombstone[];
}

const idValide = (id: unknown) => typeof id === 'string' && id !== '';

/**
 * The package's records and markers, or null when it is not a package: not JSON, not an
 * object, `tables` not an object, `tombstones` not a list, a record or a marker that is
 * not an object with a text id, a record whose version is a number that cannot be a
 * version (1e300, 2.5, -1: it would win over every copy for good). A module member that
 * is not a list is skipped.
 */
export function lirePaquet(texte: string): PaquetLu | null {
  let brut: unknown;
  try {
    brut = JSON.parse(texte);
  } catch {
    return null;
  }
  if (!estObjet(brut)) return null;
  // a member set to null is as good as missing
  const tablesBrutes = brut.tables ?? {};
  const tombstonesBruts = brut.tombstones ?? [];
  if (!estObjet(tablesBrutes) || !Array.isArray(tombstonesBruts)) return null;
  const tables = new Map<string, ValeursFiche[]>();
  for (const table of tablesModules) {
    const fiches = tablesBrutes[table];
    if (!Array.isArray(fiches)) continue;
    if (!fiches.every((fiche) => estObjet(fiche) && idValide(fiche.id) && !nombreHorsVersion(fiche.version_enregistrement)))
      return null;
    tables.set(table, fiches as ValeursFiche[]);
  }
  if (!tombstonesBruts.every((m) => estObjet(m) && typeof m.table === 'string' && idValide(m.id))) return null;
  return { tables, tombstones: tombstonesBruts as Tombstone[] };
}

export type ResultatImport =
  { ok: true; ajoutes: number; remplaces: number; supprimes: number; conflits: EntreeConflit[] } | { ok: false };

export async function importerPaquetSync(texte: string, utilisateur: string): Promise<ResultatImport> {
  const paquet = lirePaquet(texte);
  if (!paquet) return { ok: false };
  const portees = new Set<string>();
  for (const [table, fiches] of paquet.tables)
    for (const fiche of fiches) portees.add(cleTombstone({ table, id: String(fiche.id) }));
  const marqueurs = paquet.tombstones.filter((marqueur) => !portees.has(cleTombstone(marqueur)));
  const tables = [...paquet.tables.keys()];

  try {
    return await dansTransaction([...tablesModules, STORE_META, STORE_JOURNAL], async (tx) => {
      const supprimes = await appliquerTombstonesDansTransaction(tx, marqueurs, utilisateur);
      const locales = await ensemble(tables.map((table) => () => tx.objectStore(table).getAll() as Promise<ValeursFiche[]>));
      let ajoutes = 0;
      let remplaces = 0;
      const conflits: EntreeConflit[] = [];
      const ecritures: (() => Promise<unknown>)[] = [];
      tables.forEach((table, i) => {
        const comparaison = comparerPaquet(locales[i]!, paquet.tables.get(table)!, table);
        const store = tx.objectStore(table);
        for (const fiche of [...comparaison.ajoutes, ...comparaison.remplaces]) ecritures.push(() => store.put(fiche));
        ajoutes += comparaison.ajoutes.length;
        remplaces += comparaison.remplaces.length;
        conflits.push(...comparaison.conflits);
      });
      await ensemble(ecritures);
      return { ok: true as const, ajoutes, remplaces, supprimes, conflits };
    });
  } catch {
    return { ok: false };
  }
}

// ---- resolution -------------------------------------------------------------------------

export type ChoixConflit = 'local' | 'distant';

export type ResultatResolution =
  /** Written (or, when the kept side no longer exists, nothing to write): the entry is done. */
  | { etat: 'resolu'; version: number | null }
  /** The stored record changed since the entry was made: ask again with this entry. */
  | { etat: 'rafraichi'; entree: EntreeConflit };

/** What tells a stored Wi-Fi conflict from another one (stable when the entry is refreshed). */
export function cleConflitStocke(entree: Pick<EntreeConflit, 'table' | 'id' | 'recu_le'>): string {
  return JSON.stringify([entree.table, entree.id, entree.recu_le ?? '']);
}

/** An entry the Wi-Fi cycle stored (and which stays stored until resolved). */
export const estConflitStocke = (entree: EntreeConflit) => entree.source === 'wifi' && entree.recu_le !== undefined;

/**
 * Resolves one conflict on this device. The stored record is read in the write's own
 * transaction: when it is no longer the entry's `local` (another write came in while the
 * window was open), nothing is written and the refreshed entry comes back to be shown
 * again. Otherwise the chosen side is stored directly (not through the write path: no
 * tombstone change) with a version above the stored one and both sides, a new op_uuid
 * and the current instant, and the choice is journalled. Taking the other side of a
 * deletion conflict deletes the record and leaves its marker instead. A Wi-Fi entry kept
 * in the meta store leaves it in the same transaction.
 */
export function resoudreConflit(entree: EntreeConflit, choix: ChoixConflit, utilisateur: string): Promise<ResultatResolution> {
  verifierTable(entree.table);
  const stocke = estConflitStocke(entree);
  const cle = stocke ? cleConflitStocke(entree) : '';
  return dansTransaction([entree.table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(entree.table);
    const meta = tx.objectStore(STORE_META);
    const [actuelle, listeWifi] = await ensemble([
      () => store.get(entree.id) as Promise<ValeursFiche | undefined>,
      () => (stocke ? (meta.get(CLE_CONFLITS_WIFI) as Promise<EntreeCle | undefined>) : Promise.resolve(undefined)),
    ]);
    const stockes = Array.isArray(listeWifi?.valeur) ? (listeWifi.valeur as EntreeConflit[]) : [];
    const ecrireListe = (liste: EntreeConflit[]) => meta.put({ cle: CLE_CONFLITS_WIFI, valeur: liste });

    const attendue = entree.stockee !== undefined ? (entree.stockee ?? undefined) : entree.local;
    if (JSON.stringify(actuelle) !== JSON.stringify(attendue)) {
      // what the user saw as the stored record is replaced by what is stored now
      const misAJour: Partial<EntreeConflit> =
        entree.stockee !== undefined ? { distant: actuelle ?? entree.distant, stockee: actuelle ?? null } : { local: actuelle };
      if (stocke) await ecrireListe(stockes.map((e) => (cleConflitStocke(e) === cle ? { ...e, ...misAJour } : e)));
      return { etat: 'rafraichi', entree: { ...entree, ...misAJour } };
    }

    const ecritures: (() => Promise<unknown>)[] = [];
    if (stocke) ecritures.push(() => ecrireListe(stockes.filter((e) => cleConflitStocke(e) !== cle)));
    if (choix === 'distant' && entree.suppression) {
      // the deletion goes ahead now, with the marker it would have left, under its author's name
      const marqueur = {
        table: entree.table,
        id: entree.id,
        deleted_at: maintenantIso(),
        deleted_by: entree.utilisateur ?? utilisateur,
      };
      const marqueurs = fusionnerListes(await lireTombstonesDansTransaction(tx), [marqueur]);
      if (actuelle) ecritures.push(() => store.delete(entree.id));
      ecritures.push(() => ecrireTombstonesDansTransaction(tx, marqueurs));
      await ensemble(ecritures);
      await ajouterJournalDansTransaction(tx, {
        utilisateur,
        action: 'CONFLIT_RESOLU_DISTANT',
        cible: `${entree.table}:${entree.id}`,
        details: 'suppression',
      });
      return { etat: 'resolu', version: null };
    }
    const gardee = choix === 'local' ? entree.local : entree.distant;
    if (!gardee) {
      // the local record was deleted meanwhile and the user keeps it so
      await ensemble(ecritures);
      return { etat: 'resolu', version: null };
    }
    const version = Math.min(
      VERSION_MAX,
      Math.max(
        versionDe(actuelle?.version_enregistrement, 0),
        versionDe(entree.local?.version_enregistrement),
        versionDe(entree.distant.version_enregistrement),
      ) + 1,
    );
    const fiche = {
      ...gardee,
      id: entree.id,
      version_enregistrement: version,
      op_uuid: uuidV4(),
      modifie_le: maintenantIso(),
      est_exemple: exempleApresEcriture(gardee.est_exemple, actuelle),
    };
    ecritures.push(() => store.put(fiche));
    await ensemble(ecritures);
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
      cible: `${entree.table}:${entree.id}`,
      details: `version=${version}`,
    });
    return { etat: 'resolu', version };
  });
}
