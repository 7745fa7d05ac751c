// Where a module screen reads its records and sends its changes. On the main device, and
// in training mode anywhere, it is the local database through the record store. A
// collaborator's browser supplies its own source built from its copy of the main
// device's tables and the function that sends one change there; it answers with the
// same results (a conflict, a change queued offline, a refusal), so the screens do not
// know which one they use.

import {
  enregistrerFiche,
  lireFiches,
  maintenantIso,
  moduleParTable,
  supprimerFiches,
  uuidV4,
  type DefinitionModule,
  type Fiche,
  type ValeursFiche,
} from '../core';
import type { DemandeMutation, ResultatMutation } from '../core/echange-wifi';
import { suivreEcritures } from '../core/generation-ecritures';
import { enregistrerNouvellesFiches, LigneInvalide } from '../core/fiches-lot';
import { enregistrerDepuisBase } from '../core/synchro-wifi';
import { versionExacte } from '../core/versions';
import { textesEcriture } from './textes';

export type ResultatEcriture = { ok: true; fiche: Fiche; message?: string } | { ok: false; conflit: boolean; message?: string };

/**
 * Many new records written all or none: the number written, or why none was (with the
 * rank from 0 of the row at fault when one was).
 */
export type ResultatEcritureLot = { ok: true; ecrites: number } | { ok: false; message?: string; rang?: number };

/**
 * A deletion that ran answers with the ids that are gone and those still stored (a
 * damaged record, for instance), each as it was given; one that failed as a whole answers
 * with `ok: false`.
 */
export type ResultatSuppression =
  { ok: true; supprimes: readonly string[]; refuses: readonly string[]; message?: string } | { ok: false; message?: string };

export interface DonneesModule {
  // newest change first
  fiches: Fiche[];
  // records of every module a reference field points to, by table
  references: Record<string, Fiche[]>;
}

export interface SourceFiches {
  charger(module: DefinitionModule): Promise<DonneesModule>;
  /**
   * The one write function of the screens (form, quick creation, CSV import). The base
   * version is the record's version when editing began, 0 for a new record.
   */
  ecrire(table: string, valeurs: ValeursFiche, versionBase: number): Promise<ResultatEcriture>;
  /**
   * New records written together, all or none (a CSV import on this device): faster than
   * as many single writes, and a failure leaves nothing half imported. A source without
   * it (a collaborator's, whose changes go one by one to the main device) writes them
   * through `ecrire`.
   */
  ecrireLot?(
    table: string,
    lignes: readonly ValeursFiche[],
    surProgression?: (ecrites: number, total: number) => void,
  ): Promise<ResultatEcritureLot>;
  supprimer(table: string, ids: readonly string[]): Promise<ResultatSuppression>;
  /**
   * Calls `surChangement` after records of these tables were written from anywhere (a
   * collaborator's change pulled, a conflict settled); the returned function stops. A
   * source without it hands a new source to the screens when its records change.
   */
  suivre?(tables: readonly string[], surChangement: () => void): () => void;
}

/** Newest change first, comparing the ISO instants as text. */
export function parModificationRecente<F extends ValeursFiche>(fiches: readonly F[]): F[] {
  const instant = (f: ValeursFiche) => (typeof f.modifie_le === 'string' ? f.modifie_le : '');
  return [...fiches].sort((a, b) => {
    const x = instant(a);
    const y = instant(b);
    return x < y ? 1 : x > y ? -1 : 0;
  });
}

export const tablesReferencees = (module: DefinitionModule): string[] => [
  ...new Set(
    module.champs.flatMap((c) => (c.type === 'reference' && c.reference && moduleParTable(c.reference) ? [c.reference] : [])),
  ),
];

/** The text a failure carries, for the screen to show; none when it has no text. */
function texteEchec(erreur: unknown): string | undefined {
  const texte = erreur instanceof Error ? erreur.message : typeof erreur === 'string' ? erreur : '';
  return texte.trim() === '' ? undefined : texte;
}

export function sourceLocale(identifiant: string, formation: boolean): SourceFiches {
  const garder = (fiches: Fiche[]) => fiches.filter((f) => (f.est_formation === true) === formation);
  return {
    async charger(module) {
      const [fiches, ...listes] = await Promise.all([
        lireFiches(module.table),
        // a reference table that cannot be read only leaves its suggestions empty
        ...tablesReferencees(module).map((table) => lireFiches(table).catch(() => [] as Fiche[])),
      ]);
      const references = Object.fromEntries(tablesReferencees(module).map((table, i) => [table, garder(listes[i]!)]));
      return { fiches: parModificationRecente(garder(fiches)), references };
    },
    async ecrire(table, valeurs, versionBase) {
      try {
        // An edit begun before a collaborator's change came in never overwrites it: both
        // go to the conflict window instead. Training records are this device's alone.
        if (!formation && versionBase > 0) {
          const fiche = await enregistrerDepuisBase(table, valeurs, identifiant, versionBase);
          return fiche ? { ok: true, fiche } : { ok: false, conflit: true, message: textesEcriture.conflit };
        }
        return { ok: true, fiche: await enregistrerFiche(table, valeurs, identifiant, formation) };
      } catch (erreur) {
        return { ok: false, conflit: false, message: texteEchec(erreur) };
      }
    },
    async ecrireLot(table, lignes, surProgression) {
      try {
        return {
          ok: true,
          ecrites: (await enregistrerNouvellesFiches(table, lignes, identifiant, { formation, surProgression })).length,
        };
      } catch (erreur) {
        return { ok: false, message: texteEchec(erreur), rang: erreur instanceof LigneInvalide ? erreur.rang : undefined };
      }
    },
    async supprimer(table, ids) {
      try {
        return { ok: true, ...(await supprimerFiches(table, ids, identifiant)) };
      } catch (erreur) {
        return { ok: false, message: texteEchec(erreur) };
      }
    },
    suivre: suivreEcritures,
  };
}

/** What a collaborator's source needs from the exchange with the sharing server. */
export interface EchangeSource {
  /** The main device's tables as last read, this account's queued changes laid over. */
  tables(): Readonly<Record<string, readonly ValeursFiche[]>>;
  envoyer(demande: DemandeMutation): Promise<ResultatMutation>;
}

const sansFormation = (fiches: readonly ValeursFiche[] | undefined) =>
  (fiches ?? []).filter((f) => f.est_formation !== true) as Fiche[];

/**
 * A collaborator's browser outside training: records read from the copy of the main
 * device's tables, every change sent to the server. A save is one upsert carrying a new
 * `op_uuid` and the version after its base, so the server can tell a change made from a
 * passed version; a deletion of several records sends one per id, with the version it
 * deletes, and stops at the first that is neither done nor queued.
 */
export function sourceCollaborateur(
  echange: EchangeSource,
  outils: { maintenant?: () => string; uuid?: () => string } = {},
): SourceFiches {
  const maintenant = outils.maintenant ?? maintenantIso;
  const uuid = outils.uuid ?? uuidV4;
  return {
    charger(module) {
      const tables = echange.tables();
      const references = Object.fromEntries(tablesReferencees(module).map((table) => [table, sansFormation(tables[table])]));
      return Promise.resolve({ fiches: parModificationRecente(sansFormation(tables[module.table])), references });
    },
    async ecrire(table, valeurs, versionBase) {
      const instant = maintenant();
      const id = typeof valeurs.id === 'string' && valeurs.id !== '' ? valeurs.id : uuid();
      const record: ValeursFiche = {
        ...valeurs,
        id,
        op_uuid: uuid(),
        version_enregistrement: versionBase + 1,
        cree_le: typeof valeurs.cree_le === 'string' ? valeurs.cree_le : instant,
        modifie_le: instant,
        est_formation: false,
      };
      const resultat = await echange.envoyer({
        type: 'upsert',
        table,
        record,
        ...(versionBase > 0 ? { base_version: versionBase } : {}),
      });
      if (!resultat.ok) return { ok: false, conflit: resultat.conflit === true, message: resultat.message };
      return {
        ok: true,
        fiche: (resultat.record ?? record) as Fiche,
        ...(resultat.message ? { message: resultat.message } : {}),
      };
    },
    async supprimer(table, ids) {
      const supprimes: string[] = [];
      let message: string | undefined;
      for (const id of ids) {
        // the version deleted: the main device keeps a copy it changed since as a conflict
        const version = versionExacte(echange.tables()[table]?.find((f) => f.id === id)?.version_enregistrement);
        const resultat = await echange.envoyer({
          type: 'delete',
          table,
          id,
          ...(version !== null ? { base_version: version } : {}),
        });
        if (!resultat.ok) {
          if (supprimes.length === 0) return { ok: false, message: resultat.message };
          message = resultat.message;
          break;
        }
        supprimes.push(id);
        message = resultat.message ?? message;
      }
      const refuses = ids.filter((id) => !supprimes.includes(id));
      return { ok: true, supprimes, refuses, ...(message ? { message } : {}) };
    },
  };
}
