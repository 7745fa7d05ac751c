// Reading a calendar file (.ics) that the student brings from the university's timetable:
// every occurrence of every event, on the device's own clock. The calendar library does
// all the reading (the file's syntax, time zones, repetition rules, excluded dates, moved
// occurrences); this module only walks what it gives and caps it.
//
// Times: a UTC time is shown on the device's clock; a time with a zone defined in the file
// (VTIMEZONE) goes through that zone to the device's clock; a time with a zone the file
// does not define, or without a zone at all (floating), is kept as written, which is what
// the timetable's author saw.
//
// The walk is a generator that pauses between events and every few occurrences, so a
// screen can run it in slices (documents/csv-tranches.ts) and keep answering while a
// large file is expanded. Nothing here throws: a file that does not read, or that would
// give too many occurrences, answers with a message for the student.

import ICAL from 'ical.js';

type Composant = InstanceType<typeof ICAL.Component>;
type Instant = InstanceType<typeof ICAL.Time>;
type Evenement = InstanceType<typeof ICAL.Event>;

/** One occurrence of an event, as the timetable import uses it. */
export interface EvenementLu {
  uid: string;
  /** Which occurrence of the event this is, the same in every copy of the file ('' for an event that happens once). */
  occurrence: string;
  resume: string;
  lieu: string;
  description: string;
  /** JJ/MM/AAAA on the device's calendar. */
  date: string;
  /** HH:MM on the device's clock; '' for an all-day event. */
  debut: string;
  /** HH:MM, or '' when the event has no end on the same day after its start. */
  fin: string;
}

export type LectureCalendrier =
  | {
      ok: true;
      evenements: EvenementLu[];
      /** Events the library could not read (a broken rule or date), left out. */
      ignores: number;
    }
  | { ok: false; message: string };

export interface OptionsLecture {
  /** Occurrences past which the file is refused (20 000). */
  maxOccurrences?: number;
  /** How far a repetition without an end is followed, in days from its first occurrence (a year). */
  horizonJours?: number;
}

export const MAX_OCCURRENCES_ICS = 20_000;
// A year of classes, exams and deadlines fits in well under a megabyte; ten is far beyond.
export const MAX_OCTETS_ICS = 10 * 1024 * 1024;
const HORIZON_JOURS = 366;
// Occurrences expanded between two pauses: a small fraction of a millisecond each.
const OCCURRENCES_PAR_PAUSE = 50;
// Events sorted by UID between two pauses.
const COMPOSANTS_PAR_PAUSE = 100;

export const textesLectureIcs = {
  illisible: "Ce fichier n'est pas un calendrier (.ics) lisible.",
  aucun: 'Ce calendrier ne contient aucun événement.',
  aucunLisible: "Aucun événement de ce calendrier n'a pu être lu.",
  tropVolumineux: 'Ce fichier est trop volumineux pour un emploi du temps (plus de 10 Mo).',
  tropDOccurrences: (max: number) =>
    `Ce calendrier compte plus de ${max.toLocaleString('fr-FR')} séances une fois les répétitions dépliées : ` +
    'exportez une période plus courte (un semestre, par exemple).',
} as const;

const refus = (message: string): LectureCalendrier => ({ ok: false, message });

// ---- times ---------------------------------------------------------------------------------

interface MomentLocal {
  annee: number;
  mois: number;
  jour: number;
  /** Minutes since midnight; null for a date without a time. */
  minutes: number | null;
}

// No zone (floating), or a zone the file does not define: the library then uses its
// "local" zone, which stands for "as written".
const flottant = (t: Instant) => t.zone === ICAL.Timezone.localTimezone;

function momentLocal(t: Instant): MomentLocal {
  if (t.isDate) return { annee: t.year, mois: t.month, jour: t.day, minutes: null };
  if (flottant(t)) return { annee: t.year, mois: t.month, jour: t.day, minutes: t.hour * 60 + t.minute };
  const d = t.toJSDate();
  return { annee: d.getFullYear(), mois: d.getMonth() + 1, jour: d.getDate(), minutes: d.getHours() * 60 + d.getMinutes() };
}

const deux = (n: number) => String(n).padStart(2, '0');
const texteHeure = (minutes: number) => `${deux(Math.floor(minutes / 60))}:${deux(minutes % 60)}`;
const memeJour = (a: MomentLocal, b: MomentLocal) => a.annee === b.annee && a.mois === b.mois && a.jour === b.jour;

/** An occurrence's original start as text that does not depend on the device: UTC when it has a zone. */
function cleOccurrence(t: Instant): string {
  return t.isDate || flottant(t) ? t.toString() : t.convertToZone(ICAL.Timezone.utcTimezone).toString();
}

// ---- values --------------------------------------------------------------------------------

function texte(composant: Composant, propriete: string): string {
  const valeur: unknown = composant.getFirstPropertyValue(propriete);
  if (valeur === null || valeur === undefined) return '';
  return (typeof valeur === 'string' ? valeur : String(valeur)).trim();
}

/** DTSTART as the file writes it, not read as a time (it may not read). */
const debutEcrit = (composant: Composant) =>
  String((composant.getFirstProperty('dtstart')?.jCal as unknown[] | undefined)?.[3] ?? '');

const annule = (composant: Composant) => texte(composant, 'status').toUpperCase() === 'CANCELLED';

// An event read at one occurrence: its texts from the component that describes that
// occurrence (the series, or the occurrence moved), its times as the occurrence has them.
function evenementLu(
  uid: string,
  occurrence: string,
  decrit: Composant,
  debut: Instant,
  fin: Instant | null,
): EvenementLu | null {
  const d = momentLocal(debut);
  // a year the record's JJ/MM/AAAA cannot hold is a damaged date
  if (d.annee < 1000 || d.annee > 9999) return null;
  const f = fin && !fin.isDate && d.minutes !== null ? momentLocal(fin) : null;
  const finLue = f && f.minutes !== null && memeJour(d, f) && f.minutes > d.minutes! ? texteHeure(f.minutes) : '';
  return {
    uid,
    occurrence,
    resume: texte(decrit, 'summary'),
    lieu: texte(decrit, 'location'),
    description: texte(decrit, 'description'),
    date: `${deux(d.jour)}/${deux(d.mois)}/${d.annee}`,
    debut: d.minutes === null ? '' : texteHeure(d.minutes),
    fin: finLue,
  };
}

// ---- the walk ------------------------------------------------------------------------------

/** The calendars of a parsed file (usually one), or null when it holds none. */
function calendriers(texteFichier: string): Composant[] | null {
  const jcal: unknown = ICAL.parse(texteFichier);
  if (!Array.isArray(jcal) || jcal.length === 0) return null;
  const racines = (typeof jcal[0] === 'string' ? [jcal] : jcal) as unknown[][];
  const lus = racines.filter((r) => Array.isArray(r) && r[0] === 'vcalendar').map((r) => new ICAL.Component(r));
  return lus.length > 0 ? lus : null;
}

interface Serie {
  maitres: Composant[];
  deplacees: Composant[];
}

// Events by UID: the series (or single events) and the occurrences moved out of them.
// Events are tied to their overrides here rather than by the library's own scan of the
// calendar, which relates every override to every event (a quadratic walk of a large file).
function* parUid(calendrier: Composant): Generator<void, Map<string, Serie>> {
  const series = new Map<string, Serie>();
  const composants = calendrier.getAllSubcomponents('vevent');
  for (const [rang, composant] of composants.entries()) {
    // an event must have a UID; one without is named by its title and start as written,
    // which stay the same in a newer copy of the file while the event does not change
    const uid = texte(composant, 'uid') || `sans-uid|${texte(composant, 'summary')}|${debutEcrit(composant)}`;
    let serie = series.get(uid);
    if (!serie) series.set(uid, (serie = { maitres: [], deplacees: [] }));
    (composant.hasProperty('recurrence-id') ? serie.deplacees : serie.maitres).push(composant);
    if (rang % COMPOSANTS_PAR_PAUSE === COMPOSANTS_PAR_PAUSE - 1) yield;
  }
  return series;
}

/** A series whose repetition has no end (no UNTIL, no COUNT): followed for a year only. */
function sansFin(composant: Composant): boolean {
  return composant.getAllProperties('rrule').some((p) => {
    const regle: unknown = p.getFirstValue();
    return regle instanceof ICAL.Recur && !regle.isFinite();
  });
}

interface Compteur {
  occurrences: number;
  max: number;
}

class TropDOccurrences extends Error {}

// The occurrences of one series, overrides applied: the library's expansion (repetition
// rules and dates, excluded dates), each occurrence replaced by its override when it has one.
function* occurrencesSerie(
  uid: string,
  maitre: Composant,
  deplacees: readonly Composant[],
  horizonJours: number,
  compteur: Compteur,
  sortie: EvenementLu[],
): Generator<void, void> {
  const evenement: Evenement = new ICAL.Event(maitre, { strictExceptions: true, exceptions: [] });
  for (const deplacee of deplacees) evenement.relateException(deplacee);
  const premier = evenement.startDate;
  const limite = sansFin(maitre) ? premier.toUnixTime() + horizonJours * 86_400 : Infinity;
  const iterateur = evenement.iterator();
  for (let suivante = iterateur.next(); suivante; suivante = iterateur.next()) {
    if (suivante.toUnixTime() > limite) break;
    const details = evenement.getOccurrenceDetails(suivante);
    if (annule(details.item.component)) continue;
    if (++compteur.occurrences > compteur.max) throw new TropDOccurrences();
    const lu = evenementLu(uid, cleOccurrence(details.recurrenceId), details.item.component, details.startDate, details.endDate);
    if (lu) sortie.push(lu);
    if (compteur.occurrences % OCCURRENCES_PAR_PAUSE === 0) yield;
  }
}

/**
 * What one event of the file gives: the occurrences of a series, or its one occurrence (a
 * single event, or an occurrence moved out of a series the file does not hold, which a
 * server may send alone). False when that one occurrence has no date a record can hold.
 */
function* occurrencesComposant(
  uid: string,
  composant: Composant,
  serie: Serie,
  horizonJours: number,
  compteur: Compteur,
  sortie: EvenementLu[],
): Generator<void, boolean> {
  if (annule(composant)) return true;
  if (composant.hasProperty('rrule') || composant.hasProperty('rdate')) {
    yield* occurrencesSerie(uid, composant, serie.deplacees, horizonJours, compteur, sortie);
    return true;
  }
  const evenement = new ICAL.Event(composant, { exceptions: [] });
  if (++compteur.occurrences > compteur.max) throw new TropDOccurrences();
  // A moved occurrence is known by the one it replaces. A UID given to several single
  // events (some producers write each class so) keeps them apart by their start; a UID's
  // only single event is the same event wherever it moves.
  const cle = evenement.isRecurrenceException()
    ? cleOccurrence(evenement.recurrenceId)
    : serie.maitres.length > 1
      ? cleOccurrence(evenement.startDate)
      : '';
  const lu = evenementLu(uid, cle, composant, evenement.startDate, evenement.endDate);
  if (lu) sortie.push(lu);
  return lu !== null;
}

/**
 * The occurrences of every event of a calendar file, as a generator that pauses between
 * slices of work; its result is what lireCalendrier returns.
 */
export function* lectureCalendrier(texteFichier: unknown, options: OptionsLecture = {}): Generator<void, LectureCalendrier> {
  const { maxOccurrences = MAX_OCCURRENCES_ICS, horizonJours = HORIZON_JOURS } = options;
  if (typeof texteFichier !== 'string') return refus(textesLectureIcs.illisible);
  if (texteFichier.length > MAX_OCTETS_ICS) return refus(textesLectureIcs.tropVolumineux);
  let lus: Composant[] | null;
  try {
    lus = calendriers(texteFichier.replace(/^\ufeff/, ''));
  } catch {
    lus = null;
  }
  if (!lus) return refus(textesLectureIcs.illisible);
  // the parsing was one long step: the page gets its turn before the walk
  yield;

  const evenements: EvenementLu[] = [];
  const compteur: Compteur = { occurrences: 0, max: maxOccurrences };
  let trouves = 0;
  let ignores = 0;
  for (const calendrier of lus) {
    let series: Map<string, Serie>;
    try {
      series = yield* parUid(calendrier);
    } catch {
      return refus(textesLectureIcs.illisible);
    }
    for (const [uid, serie] of series) {
      trouves += serie.maitres.length + serie.deplacees.length;
      // occurrences moved out of a series the file does not hold stand on their own
      for (const composant of serie.maitres.length > 0 ? serie.maitres : serie.deplacees) {
        try {
          if (!(yield* occurrencesComposant(uid, composant, serie, horizonJours, compteur, evenements))) ignores++;
        } catch (erreur) {
          if (erreur instanceof TropDOccurrences) return refus(textesLectureIcs.tropDOccurrences(maxOccurrences));
          ignores++;
        }
        yield;
      }
    }
  }
  if (trouves === 0) return refus(textesLectureIcs.aucun);
  if (evenements.length === 0) return refus(ignores > 0 ? textesLectureIcs.aucunLisible : textesLectureIcs.aucun);
  return { ok: true, evenements, ignores };
}

/** Reads a calendar file at once (tests, small files); a screen runs lectureCalendrier in slices. */
export function lireCalendrier(texteFichier: unknown, options?: OptionsLecture): LectureCalendrier {
  const travail = lectureCalendrier(texteFichier, options);
  for (let etape = travail.next(); ; etape = travail.next()) if (etape.done) return etape.value;
}
