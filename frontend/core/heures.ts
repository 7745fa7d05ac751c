// Times of day inside module records are text HH:MM on 24 hours ("08:30", "14:00"). What
// people type ("8h30", "14h", "9:05") reads the same way and is written back in the one
// form, so that sorting, the week grid and calendar files agree. These rules never throw.

export const MESSAGES_HEURE = {
  format: 'Format attendu : HH:MM sur 24 heures (ex. 14:30).',
  finAvantDebut: "L'heure de fin doit être après l'heure de début.",
  debutManquant: "Indiquez aussi l'heure de début.",
} as const;

export type LectureHeure = { valide: true; minutes: number; texte: string } | { valide: false; erreur: string };

// "14:30", "14h30", "14h", "14H30", "9:05", and "1430" or "930" as a phone's digit pad types it.
const FORME_HEURE = /^(\d{1,2})\s*(?:[:hH]\s*(\d{2})?)$|^(\d{1,2})(\d{2})$/;

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** Minutes since midnight as HH:MM. */
export const texteHeure = (minutes: number) => `${deuxChiffres(Math.floor(minutes / 60))}:${deuxChiffres(minutes % 60)}`;

export function lireHeure(texte: unknown): LectureHeure {
  const parties = FORME_HEURE.exec(typeof texte === 'string' ? texte.trim() : '');
  if (!parties) return { valide: false, erreur: MESSAGES_HEURE.format };
  const heures = Number(parties[1] ?? parties[3]);
  const minutes = Number(parties[2] ?? parties[4] ?? '0');
  if (heures > 23 || minutes > 59) return { valide: false, erreur: MESSAGES_HEURE.format };
  const total = heures * 60 + minutes;
  return { valide: true, minutes: total, texte: texteHeure(total) };
}

/** What a typed time becomes once left: its HH:MM form when it reads, else as typed. */
export function normaliserHeure(texte: string): string {
  const lecture = lireHeure(texte);
  return lecture.valide ? lecture.texte : texte;
}

/** A start and an end, in minutes since midnight; the end is null when absent or unreadable. */
export interface Horaire {
  debut: number;
  fin: number | null;
}

/**
 * The time range of a record's two time values, or null when the start does not read.
 * An end that does not come after the start is dropped: stored data from elsewhere (a CSV
 * file, an older package) may hold one, and a session still has its start.
 */
export function lireHoraire(debut: unknown, fin: unknown): Horaire | null {
  const d = lireHeure(debut);
  if (!d.valide) return null;
  const f = lireHeure(fin);
  return { debut: d.minutes, fin: f.valide && f.minutes > d.minutes ? f.minutes : null };
}

/** "14:00–16:00", or "14:00" without an end. */
export function texteHoraire(horaire: Horaire): string {
  return horaire.fin === null ? texteHeure(horaire.debut) : `${texteHeure(horaire.debut)}–${texteHeure(horaire.fin)}`;
}

/** The form's check of a pair: each time on its own, then the end after the start. */
export function verifierPaireHeures(debut: string, fin: string): { debut?: string; fin?: string } {
  const erreurs: { debut?: string; fin?: string } = {};
  const d = debut.trim() === '' ? null : lireHeure(debut);
  const f = fin.trim() === '' ? null : lireHeure(fin);
  if (d && !d.valide) erreurs.debut = d.erreur;
  if (f && !f.valide) erreurs.fin = f.erreur;
  if (d?.valide && f?.valide && f.minutes <= d.minutes) erreurs.fin = MESSAGES_HEURE.finAvantDebut;
  if (!d && f) erreurs.debut = MESSAGES_HEURE.debutManquant;
  return erreurs;
}
