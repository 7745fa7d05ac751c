// The record form's state as a pure reducer: the values (computed fields always applied),
// the record being edited, its base version, the errors, the changed flag, the
// unsaved-changes question and the save in progress. No storage here: the module screen
// writes the draft of a new record from the values this holds.

import { appliquerCalcules, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { versionExacte } from '../core/versions';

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
  // the records as read again: an edit not begun yet follows a newer version of its record
  | { type: 'actualiser'; module: DefinitionModule; fiches: readonly Fiche[] }
  | { type: 'changer'; module: DefinitionModule; cle: string; valeur: unknown }
  | { type: 'question'; ouverte: boolean }
  // the save checks failed: every error shown, the question closed
  | { type: 'refuser'; valeurs: ValeursFiche; erreurs: Record<string, string> }
  | { type: 'enregistrer' }
  // the write failed: the form stays open with the user's values
  | { type: 'echec' }
  | { type: 'fermer' };

const vierge = { erreurs: {}, modifie: false, question: false, enregistrement: false };

/** The base version of a record being edited: its own when it is a version from 1, else 1. */
function versionDe(fiche: Fiche): number {
  const version = versionExacte(Number(fiche.version_enregistrement));
  return version !== null && version > 0 ? version : 1;
}

function edition(module: DefinitionModule, fiche: Fiche): EtatFormulaire {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) valeurs[champ.cle] = fiche[champ.cle] ?? '';
  return { ...vierge, valeurs: appliquerCalcules(module, valeurs), idEdition: fiche.id, versionBase: versionDe(fiche) };
}

export function etatFormulaire(etat: EtatFormulaire | null, action: ActionFormulaire): EtatFormulaire | null {
  switch (action.type) {
    case 'nouveau':
      return { ...vierge, valeurs: appliquerCalcules(action.module, action.valeurs), idEdition: null, versionBase: 0 };
    case 'modifier':
      return edition(action.module, action.fiche);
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
    case 'actualiser': {
      // A form the user has begun is kept as typed: saving it then meets the newer version
      // as a conflict, where both are shown.
      if (etat.idEdition === null || etat.modifie || etat.enregistrement) return etat;
      const fiche = action.fiches.find((f) => f.id === etat.idEdition);
      return fiche && versionDe(fiche) !== etat.versionBase ? edition(action.module, fiche) : etat;
    }
    case 'enregistrer':
      return { ...etat, enregistrement: true };
    case 'echec':
      return { ...etat, question: false, enregistrement: false };
  }
}
