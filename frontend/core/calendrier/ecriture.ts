// The week's items as an iCalendar file (RFC 5545) for a phone's or a mail client's
// calendar. Writing is ours (reading goes through the calendar library): lines end in
// CRLF, a line longer than 75 octets of UTF-8 is folded without cutting a character, and
// text values escape "\", ";", "," and line breaks. Every item keeps one UID per record,
// so that importing a newer file into the same calendar updates the events instead of
// adding a second copy of each. All pure.

import type { Horaire } from '../heures';

/**
 * A dated item of the student's week (a class, homework, an exam, a fee deadline), as the
 * week view shows it and the writer reads it: a day as days since 1970-01-01 on the
 * calendar, a time range for timed sessions, and `fait` for homework handed in or a fee
 * paid (never late, no reminder).
 */
export interface ElementCalendrier {
  id: string;
  table: string;
  genre: 'seance' | 'devoir' | 'examen' | 'frais';
  jour: number;
  horaire: Horaire | null;
  titre: string;
  ue: string;
  lieu: string;
  fait: boolean;
}

export interface OptionsCalendrierIcs {
  /** The export's instant (DTSTAMP). */
  maintenant: Date;
  /** Days before what falls due (homework, exams, fees) that its reminder goes off; null for no reminders at all. */
  joursRappel: number | null;
  /** The hour of those reminders, in minutes since midnight (the desktop reminders' hour); midnight when absent. */
  heureRappel?: number;
  /** The event's description; by default its kind, its unit and whether it is done. */
  description?: (element: ElementCalendrier) => string;
}

export const PRODID_ICS = '-//VELKOR//Studelio Pro//FR';
// A session without an end lasts an hour, as the week grid draws it.
export const DUREE_PAR_DEFAUT_MIN = 60;
// Past a year ahead a reminder means nothing; a larger setting is taken as damaged.
const JOURS_RAPPEL_MAX = 366;
const LONGUEUR_LIGNE = 75;
const JOUR_MS = 86_400_000;
const MINUTES_JOUR = 1440;

export const textesCalendrierIcs = {
  prefixes: { seance: '', devoir: 'Devoir', examen: 'Examen', frais: 'Échéance' },
  genres: { seance: 'Séance', devoir: 'Devoir à rendre', examen: 'Examen', frais: 'Frais à régler' },
  ue: (code: string) => `UE : ${code}`,
  fait: { seance: '', devoir: 'Rendu / Fait', examen: '', frais: '' },
} as const;

/** The UID of a record's event: the same at every export, whatever else changed. */
export const uidIcs = (element: Pick<ElementCalendrier, 'table' | 'id'>) => `${element.table}-${element.id}@velkor-studelio`;

// ---- text values and lines ---------------------------------------------------------------

// Control characters have no place in a TEXT value (RFC 5545 §3.3.11), a horizontal tab
// aside; a lone surrogate has no UTF-8 form and is written as the replacement character.
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const CONTROLES = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g;
const SURROGATE_SEUL = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/** A TEXT value as RFC 5545 writes it: "\", ";", "," and line breaks escaped. */
export function echapperTexteIcs(texte: string): string {
  return texte
    .replace(SURROGATE_SEUL, '\ufffd')
    .replace(/\r\n|\r|\n/g, '\n')
    .replace(CONTROLES, '')
    .replace(/[\\;,\n]/g, (c) => (c === '\n' ? '\\n' : `\\${c}`));
}

const octetsUtf8 = (point: number) => (point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4);

/**
 * A content line folded at 75 octets of UTF-8: each following part starts with one space
 * (which counts in its 75), and a character is never cut between two parts.
 */
export function plierLigneIcs(ligne: string): string {
  let sortie = '';
  let octets = 0;
  for (const caractere of ligne) {
    const taille = octetsUtf8(caractere.codePointAt(0)!);
    if (octets + taille > LONGUEUR_LIGNE) {
      sortie += '\r\n ';
      octets = 1;
    }
    sortie += caractere;
    octets += taille;
  }
  return sortie;
}

// ---- dates -----------------------------------------------------------------------------------

const deux = (n: number) => String(n).padStart(2, '0');

/** YYYYMMDD of a calendar day (its UTC fields are the calendar's). */
function texteDate(jour: number): string {
  const d = new Date(jour * JOUR_MS);
  return `${d.getUTCFullYear()}${deux(d.getUTCMonth() + 1)}${deux(d.getUTCDate())}`;
}

/** A floating date-time: the day and the minutes since its midnight (past 24:00 runs into the next day). */
function texteDateHeure(jour: number, minutes: number): string {
  const jours = Math.floor(minutes / MINUTES_JOUR);
  const reste = minutes - jours * MINUTES_JOUR;
  return `${texteDate(jour + jours)}T${deux(Math.floor(reste / 60))}${deux(reste % 60)}00`;
}

const horodatageUtc = (instant: Date) =>
  `${instant.getUTCFullYear()}${deux(instant.getUTCMonth() + 1)}${deux(instant.getUTCDate())}` +
  `T${deux(instant.getUTCHours())}${deux(instant.getUTCMinutes())}${deux(instant.getUTCSeconds())}Z`;

// ---- events ------------------------------------------------------------------------------------

const VIDE = new Set(['', '—']);

function resume(element: ElementCalendrier): string {
  const parties = [textesCalendrierIcs.prefixes[element.genre], element.ue, element.titre].filter((p) => !VIDE.has(p.trim()));
  return parties.join(' — ');
}

function descriptionParDefaut(element: ElementCalendrier): string {
  const lignes: string[] = [textesCalendrierIcs.genres[element.genre]];
  if (!VIDE.has(element.ue)) lignes.push(textesCalendrierIcs.ue(element.ue));
  const fait = textesCalendrierIcs.fait[element.genre];
  if (element.fait && fait) lignes.push(fait);
  return lignes.join('\n');
}

/** Whole days of notice, or null when the setting asks for none or does not read. */
function joursDePreavis(jours: number | null): number | null {
  return jours !== null && Number.isInteger(jours) && jours >= 0 && jours <= JOURS_RAPPEL_MAX ? jours : null;
}

/** A duration of whole minutes as RFC 5545 writes it ("P1DT17H", "PT45M", "PT0S"). */
function dureeIcs(minutes: number): string {
  const jours = Math.floor(minutes / MINUTES_JOUR);
  const heures = Math.floor((minutes % MINUTES_JOUR) / 60);
  const reste = minutes % 60;
  const temps = `${heures ? `${heures}H` : ''}${reste ? `${reste}M` : ''}`;
  if (!jours && !temps) return 'PT0S';
  return `P${jours ? `${jours}D` : ''}${temps ? `T${temps}` : ''}`;
}

// When an item's reminder goes off, as minutes before its start (negative: after it), or
// null for none. What falls due is reminded as the desktop reminders do it: the set number
// of days before, at the set hour (an all-day event starts at its day's midnight). A class
// with a time is reminded an hour before; one without, not at all (midnight would help no one).
function minutesAvantRappel(element: ElementCalendrier, horaire: boolean, jours: number, heure: number): number | null {
  if (element.fait) return null;
  if (element.genre === 'seance') return horaire ? 60 : null;
  return jours * MINUTES_JOUR - heure;
}

const heureDuRappel = (minutes: number | undefined) =>
  minutes !== undefined && Number.isInteger(minutes) && minutes >= 0 && minutes < MINUTES_JOUR ? minutes : 0;

const declencheur = (avant: number) => (avant > 0 ? `-${dureeIcs(avant)}` : dureeIcs(-avant));

function lignesEvenement(element: ElementCalendrier, options: OptionsCalendrierIcs, tampon: string): string[] {
  const texte = (nom: string, valeur: string) => `${nom}:${echapperTexteIcs(valeur)}`;
  const sommaire = resume(element);
  const lignes = ['BEGIN:VEVENT', texte('UID', uidIcs(element)), `DTSTAMP:${tampon}`];
  // Only a class has a time on the calendar: homework, exams and fees fall due on a day.
  //
  // A session's time is written as floating local time (no zone, no "Z"): the record holds
  // the time of the timetable, on the student's own clock, with no zone of its own. A UTC
  // time would need the device's zone for each future date at export time, and a phone in
  // another zone (or a zone rule changed since) would move the class; floating time shows
  // 08:30 as 08:30 wherever the calendar is read, which is what the timetable says.
  const horaire = element.genre === 'seance' ? element.horaire : null;
  if (horaire) {
    const fin = horaire.fin ?? horaire.debut + DUREE_PAR_DEFAUT_MIN;
    lignes.push(`DTSTART:${texteDateHeure(element.jour, horaire.debut)}`, `DTEND:${texteDateHeure(element.jour, fin)}`);
  } else {
    lignes.push(
      `DTSTART;VALUE=DATE:${texteDate(element.jour)}`,
      `DTEND;VALUE=DATE:${texteDate(element.jour + 1)}`,
      // a deadline does not make the day busy
      'TRANSP:TRANSPARENT',
    );
  }
  lignes.push(texte('SUMMARY', sommaire));
  if (!VIDE.has(element.lieu.trim())) lignes.push(texte('LOCATION', element.lieu));
  const description = (options.description ?? descriptionParDefaut)(element);
  if (description.trim() !== '') lignes.push(texte('DESCRIPTION', description));
  const jours = joursDePreavis(options.joursRappel);
  const avant = jours === null ? null : minutesAvantRappel(element, horaire !== null, jours, heureDuRappel(options.heureRappel));
  if (avant !== null) {
    lignes.push('BEGIN:VALARM', 'ACTION:DISPLAY', `TRIGGER:${declencheur(avant)}`, texte('DESCRIPTION', sommaire), 'END:VALARM');
  }
  lignes.push('END:VEVENT');
  return lignes;
}

/**
 * The items as one calendar file (CRLF line ends), one event per record: a record listed
 * twice is written once, as a UID may be used by one event only.
 */
export function calendrierIcs(elements: readonly ElementCalendrier[], options: OptionsCalendrierIcs): string {
  const tampon = horodatageUtc(options.maintenant);
  const lignes = ['BEGIN:VCALENDAR', 'VERSION:2.0', `PRODID:${PRODID_ICS}`, 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH'];
  const vus = new Set<string>();
  for (const element of elements) {
    const uid = uidIcs(element);
    if (vus.has(uid)) continue;
    vus.add(uid);
    lignes.push(...lignesEvenement(element, options, tampon));
  }
  lignes.push('END:VCALENDAR');
  return lignes.map(plierLigneIcs).join('\r\n') + '\r\n';
}
