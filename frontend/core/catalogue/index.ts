// The five modules in catalogue order: the order of navigation, backups, packages and
// snapshots everywhere.

import { moduleBudgetEtudiant } from './budget-etudiant';
import { moduleExamensNotes } from './examens-notes';
import { moduleFraisAdministratifs } from './frais-administratifs';
import { modulePlanningDevoirs } from './planning-devoirs';
import type { DefinitionModule } from './types';
import { moduleUnitesEnseignement } from './unites-enseignement';

export const catalogueModules: readonly DefinitionModule[] = [
  moduleUnitesEnseignement,
  modulePlanningDevoirs,
  moduleExamensNotes,
  moduleFraisAdministratifs,
  moduleBudgetEtudiant,
];

export const tablesModules: readonly string[] = catalogueModules.map((m) => m.table);

export function moduleParTable(table: string): DefinitionModule | undefined {
  return catalogueModules.find((m) => m.table === table);
}

export function moduleParId(id: string): DefinitionModule | undefined {
  return catalogueModules.find((m) => m.id === id);
}

export type {
  DefinitionChamp,
  DefinitionModule,
  DocumentModule,
  HoraireModule,
  Indicateur,
  TriDefaut,
  TypeChamp,
  ValeursFiche,
} from './types';
export { STATUT_ANNULE } from './formules';
export { estEntree } from './budget-etudiant';
export { appliquerCalcules, evaluerIndicateurs, valeursInitiales, type ValeurIndicateur } from './valeurs';
