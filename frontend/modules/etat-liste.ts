// The list state each module screen leaves behind, kept in memory for the life of the
// page (a new start begins with the defaults): search, status filter, sort and the
// scroll position to come back to from the form or the sheet.

import type { DefinitionModule } from '../core/catalogue';
import type { Sens } from './regles-liste';

export interface EtatListe {
  recherche: string;
  filtreStatut: string;
  triColonne: string | null;
  triSens: Sens;
  scrollY: number;
}

const etats = new Map<string, EtatListe>();

export function etatListeInitial(module: DefinitionModule): EtatListe {
  return (
    etats.get(module.id) ?? {
      recherche: '',
      filtreStatut: 'TOUS',
      triColonne: module.triDefaut?.colonne ?? null,
      triSens: module.triDefaut?.sens ?? 'desc',
      scrollY: 0,
    }
  );
}

export function memoriserEtatListe(moduleId: string, etat: EtatListe): void {
  etats.set(moduleId, etat);
}

/** Forgets every module's list state (a test starts afresh). */
export function oublierEtatsListes(): void {
  etats.clear();
}
