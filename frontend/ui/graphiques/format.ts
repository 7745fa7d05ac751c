// Numbers on charts in the French format of the application's fields ("12,5", thin spaces
// between groups of digits), differences with their sign ("+0,42", "−0,87", a true minus
// sign) and large amounts shortened for an axis ("75 k", "1,2 M").

import { afficherNombre } from '../../core/catalogue/presentation';

const MOINS = '\u2212';

/** Rounded to `decimales` places (two by default), trailing zeros dropped; a true minus sign. */
export function nombreFr(valeur: number, decimales = 2): string {
  const facteur = 10 ** decimales;
  const arrondi = Math.round(valeur * facteur) / facteur;
  if (arrondi === 0) return '0';
  const texte = afficherNombre(Math.abs(arrondi), 'decimal');
  return arrondi < 0 ? MOINS + texte : texte;
}

/** A difference: "+0,42", "−0,87", "0" when it rounds to nothing. */
export function ecartFr(valeur: number, decimales = 2): string {
  const texte = nombreFr(valeur, decimales);
  return texte === '0' || texte.startsWith(MOINS) ? texte : `+${texte}`;
}

const compact = new Intl.NumberFormat('fr-FR', { notation: 'compact', maximumFractionDigits: 1 });

/** An amount on an axis: "75 k", "1,2 M", "−5 k". */
export function nombreCompactFr(valeur: number): string {
  return compact
    .format(valeur)
    .replace(/[\u00a0\u202f\s]/g, '\u202f')
    .replace('-', MOINS);
}

const moisAnnee = new Intl.DateTimeFormat('fr-FR', { month: 'short', year: 'numeric', timeZone: 'UTC' });
const deux = (n: number) => String(n).padStart(2, '0');

/** A date on a time axis (UTC): "nov. 2026" on the first of a month, "20/11" otherwise. */
export function dateAxeFr(date: Date): string {
  return date.getUTCDate() === 1 ? moisAnnee.format(date) : `${deux(date.getUTCDate())}/${deux(date.getUTCMonth() + 1)}`;
}

const moisLong = new Intl.DateTimeFormat('fr-FR', { month: 'long', year: 'numeric', timeZone: 'UTC' });
const moisCourt = new Intl.DateTimeFormat('fr-FR', { month: 'short', year: '2-digit', timeZone: 'UTC' });

/** A month given as AAAA-MM: "novembre 2026", or "nov. 26" on an axis. */
export function moisFr(mois: string, forme: 'long' | 'court' = 'long'): string {
  const date = new Date(Date.UTC(Number(mois.slice(0, 4)), Number(mois.slice(5, 7)) - 1, 1));
  return (forme === 'long' ? moisLong : moisCourt).format(date);
}
