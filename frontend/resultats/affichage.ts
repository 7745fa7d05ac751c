// How the results read on screen and on paper: marks in the French number format of the
// application's fields (two decimals at most), never "NaN", and the needed mark's words.

import { afficherNombre } from '../core/catalogue/presentation';
import type { NoteRequise } from './calcul';
import type { ReglesResultats } from './regles';
import { textesResultats as T } from './textes';

/** 12.3456 reads "12,35"; nothing (or a value that is not a number) reads "—". */
export function formaterNote(valeur: number | null | undefined): string {
  if (valeur === null || valeur === undefined || !Number.isFinite(valeur)) return T.vide;
  return afficherNombre(Math.round(valeur * 100) / 100, 'decimal');
}

export function texteRequise(requise: NoteRequise): string {
  if (requise.genre === 'acquis') return T.acquis;
  if (requise.genre === 'impossible') return T.impossible;
  return formaterNote(requise.valeur);
}

export const texteCredits = (acquis: number, total: number) => T.credits(formaterNote(acquis), formaterNote(total));

export const resumeRegles = (r: ReglesResultats) =>
  T.resumeRegles(
    formaterNote(r.noteValidation),
    r.regleRattrapage === 'meilleure' ? T.meilleure : T.remplacer,
    r.compensationAnnuelle,
    r.noteEliminatoire === null ? null : formaterNote(r.noteEliminatoire),
  );
