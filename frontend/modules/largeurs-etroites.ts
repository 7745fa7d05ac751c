// Widths of the narrow table's columns (phones), from what each column holds, so that the
// reference, a date and an amount read in full at 360 px: the first column (the record's
// reference or code), a date, an amount, a mark and a status take exactly their room; the other
// text columns share what is left and are cut, with their tooltip, when a value is longer
// (with none, the first column takes the rest). Widths come from the data, measured in the
// table's own font, rather than from the rows on screen, which change while the list
// scrolls.

import type { ValeursFiche } from '../core/catalogue';
import { enTexte, type ColonneEtroite } from '../core/catalogue/presentation';
import { formaterMontant } from '../core/montants';

/** Width in CSS pixels of a text in the table's font. */
export type Mesure = (texte: string) => number;

// What a column holds besides its text: the cell's padding on both sides (modules.css)
// and a pixel for the grid line.
const MARGES_CELLULE_PX = 7;
// The grey "EX" badge before an example record's first value: its bold text is 0.7 of the
// cell's; around it, its padding, the gap after it and the room the browser gives an
// inline box (24 px as laid out in the narrow table, modules.css).
const TAILLE_BADGE_EXEMPLE = 0.7;
const BORDS_BADGE_EXEMPLE_PX = 24;
// The status badge: its text is 0.85 of the cell's, plus its side padding.
const TAILLE_BADGE_STATUT = 0.85;
const BORDS_BADGE_STATUT_PX = 20;
// A code or a reference longer than this is cut rather than squeezing the other columns.
const MAX_PREMIERE_COLONNE_PX = 150;
// Every heading is a sort button, which a finger must be able to hit (44 px, cibles-tactiles.css).
const CIBLE_TACTILE_PX = 44;
// A date in its widest form: every digit the widest one of the font.
const chiffres = '0123456789'.split('');
const dateLaPlusLarge = (mesurer: Mesure) => {
  const large = chiffres.reduce((a, b) => (mesurer(b) > mesurer(a) ? b : a));
  return `${large}${large}/${large}${large}/${large.repeat(4)}`;
};

/** One width in CSS pixels per column, or null for the columns that share what is left. */
export function largeursEtroites(
  colonnes: readonly ColonneEtroite[],
  fiches: readonly ValeursFiche[],
  devise: string,
  totaux: Readonly<Record<string, string>> | null,
  mesurer: Mesure,
): (number | null)[] {
  const souples = colonnesSouples(colonnes);
  return colonnes.map((colonne, i) => {
    if (souples.includes(i)) return null;
    const type = colonne.champ?.type;
    const plusLarge = (textes: Iterable<string>) => {
      let max = 0;
      for (const texte of textes) max = Math.max(max, mesurer(texte));
      return max;
    };
    let contenu: number;
    if (type === 'date') contenu = mesurer(dateLaPlusLarge(mesurer));
    else if (colonne.argent) contenu = plusLarge(montantsExtremes(colonne, fiches, devise, totaux));
    else if (type === 'statut')
      contenu =
        plusLarge([...(colonne.champ?.options ?? []), ...fiches.map((f) => enTexte(f[colonne.cle]))]) * TAILLE_BADGE_STATUT +
        BORDS_BADGE_STATUT_PX;
    // a number (a mark) is shorter than its heading, which it must not squeeze to a letter a line
    else if (type === 'entier' || type === 'decimal')
      contenu = Math.min(plusLarge([colonne.libelle, ...fiches.map((f) => enTexte(f[colonne.cle]))]), MAX_PREMIERE_COLONNE_PX);
    else {
      const badge =
        i === 0 && fiches.some((f) => f.est_exemple === true) ? mesurer('EX') * TAILLE_BADGE_EXEMPLE + BORDS_BADGE_EXEMPLE_PX : 0;
      contenu = Math.min(plusLarge(fiches.map((f) => enTexte(f[colonne.cle]))) + badge, MAX_PREMIERE_COLONNE_PX);
    }
    return Math.ceil(Math.max(contenu, CIBLE_TACTILE_PX) + MARGES_CELLULE_PX);
  });
}

/**
 * The columns that share what is left: those after the first that hold text (neither a
 * date, an amount, a number nor a status); with none, the first column.
 */
export function colonnesSouples(colonnes: readonly ColonneEtroite[]): number[] {
  const souples = colonnes.flatMap((c, i) => {
    const type = c.champ?.type;
    const dimensionnee = c.argent || type === 'date' || type === 'statut' || type === 'entier' || type === 'decimal';
    return i > 0 && !dimensionnee ? [i] : [];
  });
  return souples.length > 0 ? souples : [0];
}

// The amounts that can be the widest: the largest and the smallest value and the total
// (negative values can make a row outgrow its total).
function montantsExtremes(
  colonne: ColonneEtroite,
  fiches: readonly ValeursFiche[],
  devise: string,
  totaux: Readonly<Record<string, string>> | null,
): string[] {
  let grand = 0;
  let petit = 0;
  for (const fiche of fiches) {
    const v = fiche[colonne.cle];
    const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
    if (!Number.isFinite(n)) continue;
    if (n > grand) grand = n;
    if (n < petit) petit = n;
  }
  return [formaterMontant(grand, devise), formaterMontant(petit, devise), totaux?.[colonne.cle] ?? ''];
}

/**
 * Measures texts in the font of `element` (a canvas context); without one (before the
 * table is laid out, or where there is no canvas) an estimate for the narrow table's
 * size.
 */
export function mesureDe(element: Element | null): Mesure {
  const taillePx = 12;
  const estimation: Mesure = (texte) => texte.length * taillePx * 0.62;
  if (element === null || typeof document === 'undefined') return estimation;
  const contexte = document.createElement('canvas').getContext?.('2d') ?? null;
  if (contexte === null) return estimation;
  const style = getComputedStyle(element);
  contexte.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  // A list measures the same codes again at every key press of its search: each text is
  // measured once.
  const connues = new Map<string, number>();
  return (texte) => {
    let largeur = connues.get(texte);
    if (largeur === undefined) {
      largeur = contexte.measureText(texte).width;
      connues.set(texte, largeur);
    }
    return largeur;
  };
}
