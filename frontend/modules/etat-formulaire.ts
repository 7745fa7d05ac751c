// The record form's state as a pure reducer: the values (computed fields always applied),
// the record being edited, its base version, the errors, the changed flag, the
// unsaved-changes question and the save in progress. No storage here: the module screen
// writes the draft of a new record from the values this holds.

import { appliquerCalcules, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import type { Fiche } from '../core/fiches';

export interface EtatFormulaire {
  valeurs: ValeursFiche; // computed fields already applied
  idEdition: string | null;
  versionBase: number;
  erreurs: Record<string, string>;
  modifie: boolean;
  question: boolean;
  enregistrement: boolean;
}

export type ActionFormulaire =
  // a new record from these values (the draft over the defaults)
  | { type: 'nouveau'; module: DefinitionModule; valeurs: ValeursFiche }
  | { type: 'modifier'; module: DefinitionModule; fiche: Fiche }
  | { type: 'changer'; module: DefinitionModule; cle: string; valeur: unknown }
  | { type: 'question'; ouverte: boolean }
  // the save checks failed: every error shown, the question closed
  | { type: 'refuser'; valeurs: ValeursFiche; erreurs: Record<string, string> }
  | { type: 'enregistrer' }
  // the write failed: the form stays open with the user's values
  | { type: 'echec' }
  | { type: 'fermer' };

const vierge = { erreurs: {}, modifie: false, question: false, enregistrement: false };

/** The base version of a record being edited: its own when it is a whole number from 1, else 1. */
function versionDe(fiche: Fiche): number {
  const version = Number(fiche.version_enregistrement);
  return Number.isInteger(version) && version > 0 ? version : 1;
}

export function etatFormulaire(etat: EtatFormulaire | null, action: ActionFormulaire): EtatFormulaire | null {
  switch (action.type) {
    case 'nouveau':
      return { ...vierge, valeurs: appliquerCalcules(action.module, action.valeurs), idEdition: null, versionBase: 0 };
    case 'modifier': {
      const valeurs: ValeursFiche = {};
      for (const champ of action.module.champs) valeurs[champ.cle] = action.fiche[champ.cle] ?? '';
      return {
        ...vierge,
        valeurs: appliquerCalcules(action.module, valeurs),
        idEdition: action.fiche.id,
        versionBase: versionDe(action.fiche),
      };
    }
    case 'fermer':
      return null;
  }
  if (!etat) return etat;
  switch (action.type) {
    case 'changer': {
      const erreurs = { ...etat.erreurs };
      delete erreurs[action.cle];
      const valeurs = appliquerCalcules(action.module, { ...etat.valeurs, [action.cle]: action.valeur });
      return { ...etat, valeurs, erreurs, modifie: true };
    }
    case 'question':
      return etat.question === action.ouverte ? etat : { ...etat, question: action.ouverte };
    case 'refuser':
      return { ...etat, valeurs: action.valeurs, erreurs: action.erreurs, question: false };
    case 'enregistrer':
      return { ...etat, enregistrement: true };
    case 'echec':
      return { ...etat, question: false, enregistrement: false };
  }
}
