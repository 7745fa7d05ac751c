// A new record's values, computed fields and key figures, all driven by a module
// definition.

import { aujourdhuiFr } from '../dates';
import type { DefinitionModule, ValeursFiche } from './types';

// Computed fields in field order, each seeing the values computed before it.
export function appliquerCalcules(module: DefinitionModule, valeurs: ValeursFiche): ValeursFiche {
  const resultat: ValeursFiche = { ...valeurs };
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) resultat[champ.cle] = champ.calcule(resultat);
  }
  return resultat;
}

export function valeursInitiales(module: DefinitionModule): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    if (champ.auto) valeurs[champ.cle] = champ.auto();
    else if (champ.type === 'date') valeurs[champ.cle] = aujourdhuiFr();
    else if ((champ.type === 'select' || champ.type === 'statut') && champ.options?.length) {
      valeurs[champ.cle] = champ.options[0];
    } else valeurs[champ.cle] = '';
  }
  return appliquerCalcules(module, valeurs);
}

export interface ValeurIndicateur {
  libelle: string;
  estMontant: boolean;
  valeur: number;
}

// Which records are given is the list view's choice (filters, training mode).
export function evaluerIndicateurs(module: DefinitionModule, fiches: readonly ValeursFiche[]): ValeurIndicateur[] {
  return module.indicateurs.map((indicateur) => ({
    libelle: indicateur.libelle,
    estMontant: indicateur.estMontant === true,
    valeur: indicateur.formule(fiches),
  }));
}
