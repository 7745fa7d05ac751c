// Dates inside module records are text JJ/MM/AAAA, years 1900 to 2100. ISO text
// (AAAA-MM-JJ) is only for sorting, the native date picker and envelope timestamps. These
// rules never throw: every problem is a result with `valide` false and a message shown
// under the field.

export const MESSAGES_DATE = {
  format: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
  mois: 'Le mois doit être compris entre 01 et 12.',
  annee: "L'année doit être comprise entre 1900 et 2100.",
  jour: 'Le jour doit être compris entre 01 et 31.',
  obligatoire: 'La date est obligatoire (format JJ/MM/AAAA).',
  calendrier: (texte: string) => `La date ${texte} n'existe pas dans le calendrier.`,
} as const;

export const ANNEE_MIN = 1900;
export const ANNEE_MAX = 2100;

export type LectureDate = { valide: true; iso: string } | { valide: false; erreur: string };
export type VerificationDate = { valide: true; iso?: string } | { valide: false; erreur: string };

const FORME_DATE_FR = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const DEBUT_ISO = /^(\d{4})-(\d{2})-(\d{2})/;

const invalide = (erreur: string) => ({ valide: false, erreur }) as const;

export function lireDateFr(texte: string): LectureDate {
  const nettoye = String(texte ?? '').trim();
  const parties = FORME_DATE_FR.exec(nettoye);
  if (!parties) return invalide(MESSAGES_DATE.format);
  const [, jj = '', mm = '', aaaa = ''] = parties;
  const jour = Number(jj);
  const mois = Number(mm);
  const annee = Number(aaaa);
  if (mois < 1 || mois > 12) return invalide(MESSAGES_DATE.mois);
  if (annee < ANNEE_MIN || annee > ANNEE_MAX) return invalide(MESSAGES_DATE.annee);
  // Built in UTC so that no time zone moves the day; an impossible day rolls over into
  // another month and is caught by the comparison.
  const construite = new Date(Date.UTC(annee, mois - 1, jour));
  if (construite.getUTCFullYear() !== annee || construite.getUTCMonth() !== mois - 1 || construite.getUTCDate() !== jour) {
    return invalide(MESSAGES_DATE.calendrier(nettoye));
  }
  return { valide: true, iso: `${aaaa}-${mm}-${jj}` };
}

export function dateIsoVersFr(texte: string): string {
  const parties = DEBUT_ISO.exec(String(texte ?? '').trim());
  if (!parties) return texte;
  const [, aaaa, mm, jj] = parties;
  return `${jj}/${mm}/${aaaa}`;
}

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

export function aujourdhuiFr(date: Date = new Date()): string {
  return `${deuxChiffres(date.getDate())}/${deuxChiffres(date.getMonth() + 1)}/${date.getFullYear()}`;
}

// Applied to every change of a typed date: a pasted ISO date is converted, anything else
// is reduced to its first eight digits with the slashes put back.
export function masquerDate(texte: string): string {
  const nettoye = String(texte ?? '').trim();
  if (DEBUT_ISO.test(nettoye)) return dateIsoVersFr(nettoye);
  const chiffres = nettoye.replace(/\D/g, '').slice(0, 8);
  if (chiffres.length <= 2) return chiffres;
  if (chiffres.length <= 4) return `${chiffres.slice(0, 2)}/${chiffres.slice(2)}`;
  return `${chiffres.slice(0, 2)}/${chiffres.slice(2, 4)}/${chiffres.slice(4)}`;
}

// Checks a date while it is typed: an incomplete date is not yet an error, but a day or
// month that cannot become valid is reported as soon as its digits are there.
export function verifierDateSaisie(texte: string, obligatoire = false): VerificationDate {
  const nettoye = String(texte ?? '').trim();
  if (nettoye === '') return obligatoire ? invalide(MESSAGES_DATE.obligatoire) : { valide: true };
  const chiffres = nettoye.replace(/\D/g, '');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return invalide(MESSAGES_DATE.jour);
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return invalide(MESSAGES_DATE.mois);
  }
  if (nettoye.length === 10) return lireDateFr(nettoye);
  return { valide: true };
}

export interface SegmentDate {
  debut: number;
  fin: number;
}

// The part of JJ/MM/AAAA under the caret: the day, the month or the year.
export function segmentDate(position: number): SegmentDate {
  if (position <= 2) return { debut: 0, fin: 2 };
  if (position <= 5) return { debut: 3, fin: 5 };
  return { debut: 6, fin: 10 };
}
