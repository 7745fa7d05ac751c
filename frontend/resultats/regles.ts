// The LMD rules the results screen applies, as a member of the organisation settings.
//
// Stored format: the settings record's optional member `reglesResultats`, an object
// { noteValidation: number 0–20, regleRattrapage: "remplacer" | "meilleure",
//   compensationAnnuelle: boolean, noteEliminatoire: number 0–20 | null }.
// Settings written before this member existed (older backups, packages, snapshots) simply
// lack it; a member missing or of the wrong kind reads as its default, so nothing a peer
// sends can make the results unreadable.

import type { Structure } from '../core/structure';

export type RegleRattrapage = 'remplacer' | 'meilleure';

export interface ReglesResultats {
  /** The average at which a unit, a semester or a year is validated. */
  noteValidation: number;
  /** A resit mark replaces the session-normale mark, or the better of the two counts. */
  regleRattrapage: RegleRattrapage;
  /** Compensation between the two semesters of a year (weighted by their credits). */
  compensationAnnuelle: boolean;
  /** A unit averaging below it blocks every compensation; none when null. */
  noteEliminatoire: number | null;
}

export const CLE_REGLES_RESULTATS = 'reglesResultats';

export const REGLES_PAR_DEFAUT: Readonly<ReglesResultats> = {
  noteValidation: 10,
  regleRattrapage: 'remplacer',
  compensationAnnuelle: false,
  noteEliminatoire: null,
};

const noteValide = (valeur: unknown): valeur is number =>
  typeof valeur === 'number' && Number.isFinite(valeur) && valeur >= 0 && valeur <= 20;

/** The rules kept with the settings, each member over its default. */
export function lireRegles(structure: Readonly<Record<string, unknown>>): ReglesResultats {
  const stockees = structure[CLE_REGLES_RESULTATS];
  const r =
    stockees !== null && typeof stockees === 'object' && !Array.isArray(stockees) ? (stockees as Record<string, unknown>) : {};
  return {
    noteValidation: noteValide(r.noteValidation) ? r.noteValidation : REGLES_PAR_DEFAUT.noteValidation,
    regleRattrapage: r.regleRattrapage === 'meilleure' || r.regleRattrapage === 'remplacer' ? r.regleRattrapage : 'remplacer',
    compensationAnnuelle: typeof r.compensationAnnuelle === 'boolean' ? r.compensationAnnuelle : false,
    noteEliminatoire: noteValide(r.noteEliminatoire) ? r.noteEliminatoire : null,
  };
}

/** The settings with these rules in place, every other member kept. */
export function avecRegles(structure: Structure, regles: ReglesResultats): Structure {
  return { ...structure, [CLE_REGLES_RESULTATS]: { ...regles } };
}
