// How much of its text each column of the wide table may show. A text column is cut only
// when the table has no more room to give it: the room the window leaves beside the
// columns that are never cut (the first one, dates, numbers, amounts, statuses, the check
// boxes and the actions) is shared among the text columns, the longest texts giving way
// first, so that the table does not outgrow its window and slide its last columns under
// the actions column that stays at its right edge.

import type { ValeursFiche } from '../core/catalogue';
import { estMontantAffiche } from '../core/catalogue/presentation';
import type { ColonneLarge } from './regles-alignement';

// A text column keeps at least this much of its text however narrow the window (the table
// then scrolls sideways instead).
export const PLANCHER_TEXTE_PX = 96;
// What a cell adds to its text: the widest spacing of the alignment settings on both sides
// ("confort", 16 px) and a grid line.
export const MARGES_CELLULE_LARGE_PX = 33;

const TYPES_FIXES = new Set(['date', 'statut', 'entier', 'decimal', 'montant']);

/** The columns whose text may be cut: those after the first that hold text. */
export function colonnesSouplesLarges(colonnes: readonly ColonneLarge[]): ColonneLarge[] {
  return colonnes.filter((c, i) => i > 0 && !TYPES_FIXES.has(c.type) && !estMontantAffiche(c.champ));
}

/** The texts a column shows, each once. */
export function textesColonne(colonne: ColonneLarge, fiches: readonly ValeursFiche[], devise: string): string[] {
  return [...new Set(fiches.map((f) => colonne.afficher(f, devise)))];
}

/**
 * The widest each text may be drawn, given the room the text columns share: what each asks
 * for when all fits; otherwise one level that cuts every text longer than it (and none
 * shorter), so the room is used up, never below `plancher`.
 */
export function plafondsTexte(souhaits: readonly number[], place: number, plancher = PLANCHER_TEXTE_PX): number[] {
  let reste = Math.max(0, place);
  let niveau = Infinity;
  const croissants = [...souhaits].sort((a, b) => a - b);
  for (let i = 0; i < croissants.length; i++) {
    const part = reste / (croissants.length - i);
    if (croissants[i]! > part) {
      niveau = part;
      break;
    }
    reste -= croissants[i]!;
  }
  const borne = Math.max(Math.floor(niveau), plancher);
  return souhaits.map((s) => Math.min(s, borne));
}
