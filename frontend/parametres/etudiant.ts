// The student's fields of the settings: which member each input edits, and the one rule
// they follow before being stored (the academic year, "2026-2027" or nothing).

import { ANNEE_MAX, ANNEE_MIN } from '../core/dates';
import type { ChampEtudiant, Structure } from '../core/structure';
import { textesEtudiant as T } from './textes';

/** Each member with its label, in the card's order. */
export const CHAMPS_CARTE_ETUDIANT: readonly (readonly [ChampEtudiant, string])[] = [
  ['etudiantNom', T.nom],
  ['etudiantMatricule', T.matricule],
  ['etudiantEtablissement', T.etablissement],
  ['etudiantFiliere', T.filiere],
  ['etudiantAnneeUniversitaire', T.annee],
];

const ANNEES = /^(\d{4})-(\d{4})$/;

/** Empty, or two years that follow each other ("2026-2027"); spaces around are ignored. */
export function anneeUniversitaireValide(valeur: unknown): boolean {
  if (valeur === undefined || valeur === null) return true;
  if (typeof valeur !== 'string') return false;
  const texte = valeur.trim();
  if (texte === '') return true;
  const m = ANNEES.exec(texte);
  if (!m) return false;
  const debut = Number(m[1]);
  return debut >= ANNEE_MIN && debut < ANNEE_MAX && Number(m[2]) === debut + 1;
}

/** Why these settings cannot be stored as they are; null when they can. */
export const refusEtudiant = (structure: Structure): string | null =>
  anneeUniversitaireValide(structure.etudiantAnneeUniversitaire) ? null : T.anneeInvalide;
