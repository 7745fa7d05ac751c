// How the results read on screen and on paper: marks in the French number format of the
// application's fields (two decimals at most on screen, always two on the statement),
// never "NaN", and the needed mark's words.

import { afficherNombre } from '../core/catalogue/presentation';
import type { NoteRequise } from './calcul';
import type { ReglesResultats } from './regles';
import { textesResultats as T } from './textes';

/** 12.3456 reads "12,35"; nothing (or a value that is not a number) reads "—". */
export function formaterNote(valeur: number | null | undefined): string {
  if (valeur === null || valeur === undefined || !Number.isFinite(valeur)) return T.vide;
  return afficherNombre(Math.round(valeur * 100) / 100, 'decimal');
}

/** 14.5 reads "14,50", as marks are written on a statement; nothing reads "—". */
export function formaterNoteReleve(valeur: number | null | undefined): string {
  if (valeur === null || valeur === undefined || !Number.isFinite(valeur)) return T.vide;
  return (Math.round(valeur * 100) / 100).toFixed(2).replace('.', ',');
}

const listeCodes = new Intl.ListFormat('fr', { type: 'conjunction' });

export function texteRequise(requise: NoteRequise, formater: (note: number) => string = formaterNote): string {
  if (requise.genre === 'acquis') return T.acquis;
  if (requise.genre === 'impossible') return T.impossible;
  if (requise.genre === 'hors-atteinte') return T.horsAtteinte(listeCodes.format(requise.dependDe));
  return formater(requise.valeur);
}

export const texteCredits = (acquis: number, total: number) => T.credits(formaterNote(acquis), formaterNote(total));

export const resumeRegles = (r: ReglesResultats) =>
  T.resumeRegles(
    formaterNote(r.noteValidation),
    r.regleRattrapage === 'meilleure' ? T.meilleure : T.remplacer,
    r.compensationAnnuelle,
    r.noteEliminatoire === null ? null : formaterNote(r.noteEliminatoire),
  );
