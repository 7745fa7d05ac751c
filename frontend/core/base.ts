// The local database of the main device, opened once for the life of the page.
//
// Name "velkor_" + package identifier with every character other than an ASCII letter or
// digit replaced by "_"; one schema version (1), no upgrade step. Stores (key; indexes):
//   comptes     id; identifiant, role, actif        user accounts
//   parametres  cle                                  settings {cle, valeur}; "structure"
//   journal     id; horodatage, action, cible       audit journal (see journal.ts)
//   meta        cle                                  {cle, valeur}: "tombstones_sync",
//                                                    "invitations_equipe"
//   formation   id; apprenant_id, module_id, etat    training results
//   one store per catalogue module, named by its `table`: key id; indexes cree_le,
//   est_exemple, est_formation and the module's first four list columns.
// Only the journal's `horodatage` index serves ordered reads; every other reader loads a
// whole store. Booleans are not valid index keys, so the est_* indexes stay empty: they
// exist for the schema's sake and nothing reads through them.

import { openDB, type IDBPDatabase } from 'idb';
import { catalogueModules } from './catalogue';
import type { DefinitionModule } from './catalogue';
import { identiteApplication } from './identite';

export function nomBasePour(identifiantPaquet: string): string {
  return `velkor_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, '_')}`;
}

export const NOM_BASE = nomBasePour(identiteApplication.identifiantPaquet);
export const VERSION_BASE = 1;

export const STORE_COMPTES = 'comptes';
export const STORE_PARAMETRES = 'parametres';
export const STORE_JOURNAL = 'journal';
export const STORE_META = 'meta';
export const STORE_FORMATION = 'formation';

export const CLE_TOMBSTONES = 'tombstones_sync';
export const CLE_INVITATIONS = 'invitations_equipe';
export const CLE_STRUCTURE = 'structure';

// A settings or meta entry.
export interface EntreeCle {
  cle: string;
  valeur: unknown;
}

interface DefinitionStore {
  nom: string;
  cle: string;
  index: readonly string[];
}

// Index names of a module store, after the key: the envelope's three, then the first
// four list columns; empty names dropped, a repeated name kept at its first place only.
export function indexModule(module: DefinitionModule): string[] {
  const noms = ['id', 'cree_le', 'est_exemple', 'est_formation', ...module.colonnes.slice(0, 4)];
  const uniques = [...new Set(noms.filter((nom) => nom !== ''))];
  return uniques.filter((nom) => nom !== 'id');
}

export const storesBase: readonly DefinitionStore[] = [
  { nom: STORE_COMPTES, cle: 'id', index: ['identifiant', 'role', 'actif'] },
  { nom: STORE_PARAMETRES, cle: 'cle', index: [] },
  { nom: STORE_JOURNAL, cle: 'id', index: ['horodatage', 'action', 'cible'] },
  { nom: STORE_META, cle: 'cle', index: [] },
  { nom: STORE_FORMATION, cle: 'id', index: ['apprenant_id', 'module_id', 'etat'] },
  ...catalogueModules.map((m) => ({ nom: m.table, cle: 'id', index: indexModule(m) })),
];

// Module stores are named by the catalogue, so the handle is not typed by store name;
// each operation of this folder types what it reads.
export type Base = IDBPDatabase<unknown>;

let ouverture: Promise<Base> | null = null;

export function ouvrirBase(): Promise<Base> {
  if (!ouverture) {
    const promesse = openDB(NOM_BASE, VERSION_BASE, {
      upgrade(base) {
        for (const store of storesBase) {
          if (base.objectStoreNames.contains(store.nom)) continue;
          const cree = base.createObjectStore(store.nom, { keyPath: store.cle });
          for (const index of store.index) cree.createIndex(index, index);
        }
      },
      // The browser closed the connection (storage cleared, disk error): the next call
      // opens it again instead of handing out a dead handle.
      terminated() {
        if (ouverture === promesse) ouverture = null;
      },
    });
    ouverture = promesse;
    promesse.catch(() => {
      if (ouverture === promesse) ouverture = null;
    });
  }
  return ouverture;
}

// Closes the connection; the next ouvrirBase opens a new one (tests, deleting the base).
export async function fermerBase(): Promise<void> {
  const courante = ouverture;
  ouverture = null;
  if (courante) (await courante.catch(() => null))?.close();
}
