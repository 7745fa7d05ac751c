// The figures the results charts draw, from the computation the screen's tables come from:
//   (a) each semester's average and decision;
//   (b) the general average of the current year as it stood after each exam date, and
//       where the fictive marks typed on the screen would take it;
//   (c) each mark's effect on its semester's average: the average with it minus the
//       average without it.
// An average is the results' own (calcul.ts): a unit's from its marks under the rules
// (resits, coefficients), a semester's or a year's weighted by credits over the units that
// have one, as the screen shows a semester's average while marks are still missing.
// (b) and (c) work one unit at a time: a mark moves its own unit's average only, so the
// weighted sum is updated for that unit and the others are not computed again.

import type { ValeursFiche } from '../core/catalogue';
import { enTexte } from '../core/catalogue/presentation';
import { lireDateFr } from '../core/dates';
import {
  lireDonneesResultats,
  lireNombre,
  resultatsDepuis,
  type DonneesResultats,
  type EtatPeriode,
  type NotesFictives,
  type Resultats,
  type UniteLue,
  cleCode,
} from './calcul';
import type { ReglesResultats } from './regles';

// ---- (a) the semesters ----------------------------------------------------------------

export interface BarreSemestre {
  libelle: string;
  /** "S3", "M1": what fits under a bar. */
  court: string;
  moyenne: number | null;
  etat: EtatPeriode;
  /** Its average counts a fictive mark. */
  fictive: boolean;
}

function libelleCourt(libelle: string): string {
  const semestre = /— (S\d+)$/.exec(libelle);
  if (semestre) return semestre[1]!;
  const master = /^Master (\d)$/.exec(libelle);
  return master ? `M${master[1]}` : libelle;
}

/** Every semester (or Master year) of the course in its order. */
export function barresSemestres(resultats: Resultats): BarreSemestre[] {
  return resultats.cycles.flatMap((c) =>
    c.annees.flatMap((a) =>
      a.periodes.map((p) => ({
        libelle: p.libelle,
        court: libelleCourt(p.libelle),
        moyenne: p.moyenne,
        etat: p.etat,
        fictive: p.unites.some((u) => u.fictive !== null),
      })),
    ),
  );
}

/** The semesters that hold stored marks (those whose marks have effects to show), in order. */
export function semestresNotes(resultats: Resultats): string[] {
  return resultats.cycles.flatMap((c) =>
    c.annees.flatMap((a) => a.periodes.filter((p) => p.unites.some((u) => u.nombreNotes > 0)).map((p) => p.libelle)),
  );
}

// ---- one unit at a time -----------------------------------------------------------------

interface UniteSuivie {
  lue: UniteLue;
  fiche: ValeursFiche;
  examens: ValeursFiche[];
}

/** These counted units with their record and their exams' records, by code. */
function suivre(donnees: DonneesResultats, unites: readonly UniteLue[]): UniteSuivie[] {
  const lues = new Map(unites.map((u) => [cleCode(u.code), u]));
  const suivies = new Map<string, UniteSuivie>();
  for (const fiche of donnees.unites) {
    const cle = cleCode(fiche.code_ue);
    const lue = lues.get(cle);
    if (lue && !suivies.has(cle) && enTexte(fiche.id) === lue.id) suivies.set(cle, { lue, fiche, examens: [] });
  }
  for (const examen of donnees.examens) suivies.get(cleCode(examen.code_ue))?.examens.push(examen);
  return [...suivies.values()];
}

interface CalculUnite {
  moyenne: number | null;
  /** How many of the exams given count as marks. */
  notes: number;
}

/** One unit's average from its record and these exams, by the results' rules. */
function calculerUnite(
  fiche: ValeursFiche,
  examens: readonly ValeursFiche[],
  regles: ReglesResultats,
  fictive?: number,
): CalculUnite {
  const lues = lireDonneesResultats({ unites: [fiche], examens });
  const lue = lues.annees[0]?.[0];
  if (!lue) return { moyenne: null, notes: 0 };
  const fictives: NotesFictives = fictive === undefined ? {} : { [lue.id]: fictive };
  const unite = resultatsDepuis(lues, regles, fictives).cycles[0]?.annees[0]?.periodes[0]?.unites[0];
  return { moyenne: unite?.moyenne ?? null, notes: lue.nombreNotes };
}

/** Σ credits × average and Σ credits, over the units that have an average. */
interface Cumul {
  pondere: number;
  credits: number;
}

/** The sum with one unit's average changed from `avant` to `apres`. */
function remplacer(cumul: Cumul, credits: number, avant: number | null, apres: number | null): Cumul {
  let { pondere, credits: total } = cumul;
  if (avant !== null) {
    pondere -= credits * avant;
    total -= credits;
  }
  if (apres !== null) {
    pondere += credits * apres;
    total += credits;
  }
  return { pondere, credits: total };
}

const moyenneCumul = (c: Cumul) => (c.credits > 0 ? c.pondere / c.credits : null);

// ---- (b) the current year over time ---------------------------------------------------

export interface PointEvolution {
  /** AAAA-MM-JJ */
  date: string;
  moyenne: number;
  /** The references of that day's exams that count. */
  examens: string[];
}

interface UniteFinale {
  id: string;
  fiche: ValeursFiche;
  credits: number;
  examens: ValeursFiche[];
  moyenne: number | null;
}

export interface EvolutionAnnee {
  /** "Licence 2", "Master 1". */
  annee: string;
  points: PointEvolution[];
  /** The year's marks left off the time line: their date cannot be read. */
  sansDate: number;
  /** How the year stands after the last date, which the fictive marks continue. */
  fin: { cumul: Cumul; unites: readonly UniteFinale[] };
}

/**
 * The last year of the course (in the results' order) that holds a mark: its general
 * average after each exam date that brought a mark, the marks of a day taken in the
 * order of their records. Null when no year holds a mark.
 */
export function evolutionAnnee(donnees: DonneesResultats, regles: ReglesResultats): EvolutionAnnee | null {
  const annee = lireDonneesResultats(donnees).annees.findLast((unites) => unites.some((u) => u.nombreNotes > 0));
  if (!annee) return null;
  const unites = suivre(donnees, annee);
  const etats = unites.map((s) => ({ s, examens: [] as ValeursFiche[], moyenne: null as number | null, notes: 0 }));
  const datees = etats.flatMap((etat) =>
    etat.s.examens.flatMap((examen) => {
      const date = lireDateFr(enTexte(examen.date_examen));
      return date.valide ? [{ date: date.iso, examen, etat }] : [];
    }),
  );
  // sorted once (stable: a day's exams keep their records' order); each exam then moves its unit only
  datees.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));

  let cumul: Cumul = { pondere: 0, credits: 0 };
  const points: PointEvolution[] = [];
  for (let i = 0; i < datees.length;) {
    const date = datees[i]!.date;
    const examens: string[] = [];
    for (; i < datees.length && datees[i]!.date === date; i++) {
      const { examen, etat } = datees[i]!;
      etat.examens.push(examen);
      const apres = calculerUnite(etat.s.fiche, etat.examens, regles);
      // an exam still to sit, an unreadable mark or a coefficient of 0 moves nothing
      if (apres.notes === etat.notes) continue;
      cumul = remplacer(cumul, etat.s.lue.credits, etat.moyenne, apres.moyenne);
      etat.moyenne = apres.moyenne;
      etat.notes = apres.notes;
      examens.push(enTexte(examen.code_examen).trim());
    }
    const moyenne = moyenneCumul(cumul);
    if (examens.length > 0 && moyenne !== null) points.push({ date, moyenne, examens });
  }
  const comptees = annee.reduce((n, u) => n + u.nombreNotes, 0);
  return {
    annee: annee[0]!.periode.annee,
    points,
    sansDate: comptees - etats.reduce((n, e) => n + e.notes, 0),
    fin: {
      cumul,
      unites: etats.map((e) => ({
        id: e.s.lue.id,
        fiche: e.s.fiche,
        credits: e.s.lue.credits,
        examens: e.examens,
        moyenne: e.moyenne,
      })),
    },
  };
}

/** The year's general average with the fictive marks typed for its units; null when none is. */
export function moyenneAvecFictives(evolution: EvolutionAnnee, regles: ReglesResultats, fictives: NotesFictives): number | null {
  let cumul = evolution.fin.cumul;
  let touchee = false;
  for (const u of evolution.fin.unites) {
    if (!Object.hasOwn(fictives, u.id)) continue;
    touchee = true;
    cumul = remplacer(cumul, u.credits, u.moyenne, calculerUnite(u.fiche, u.examens, regles, fictives[u.id]).moyenne);
  }
  return touchee ? moyenneCumul(cumul) : null;
}

// ---- (c) each mark's effect on its semester ----------------------------------------------

export interface EffetNote {
  /** The exam record's id. */
  id: string;
  reference: string;
  code: string;
  session: string;
  note: number | null;
  /** The semester's average with the mark minus without it; null when, without it, the semester has none. */
  effet: number | null;
}

export interface EffetsSemestre {
  libelle: string;
  /** From the stored marks. */
  moyenne: number | null;
  /** Largest effect first; those without an effect last. */
  effets: EffetNote[];
}

export function effetsNotes(donnees: DonneesResultats, regles: ReglesResultats, libelle: string): EffetsSemestre {
  const unites = suivre(
    donnees,
    lireDonneesResultats(donnees)
      .annees.flat()
      .filter((u) => u.periode.libelle === libelle),
  );
  const bases = unites.map((s) => calculerUnite(s.fiche, s.examens, regles));
  const cumul = unites.reduce<Cumul>((c, s, i) => remplacer(c, s.lue.credits, null, bases[i]!.moyenne), {
    pondere: 0,
    credits: 0,
  });
  const moyenne = moyenneCumul(cumul);
  const effets: EffetNote[] = [];
  unites.forEach((s, i) => {
    const base = bases[i]!;
    s.examens.forEach((examen, rang) => {
      const sans = calculerUnite(
        s.fiche,
        s.examens.filter((_, r) => r !== rang),
        regles,
      );
      // a record that is not a counted mark has no effect to show
      if (sans.notes === base.notes) return;
      const moyenneSans = moyenneCumul(remplacer(cumul, s.lue.credits, base.moyenne, sans.moyenne));
      effets.push({
        id: enTexte(examen.id),
        reference: enTexte(examen.code_examen).trim(),
        code: s.lue.code,
        session: enTexte(examen.session_examen).trim(),
        note: lireNombre(examen.note_obtenue),
        effet: moyenne !== null && moyenneSans !== null ? moyenne - moyenneSans : null,
      });
    });
  });
  const rangEffet = (e: EffetNote) => e.effet ?? -Infinity;
  effets.sort((a, b) => {
    const x = rangEffet(a);
    const y = rangEffet(b);
    return x === y ? a.reference.localeCompare(b.reference, 'fr') : y > x ? 1 : -1;
  });
  return { libelle, moyenne, effets };
}
