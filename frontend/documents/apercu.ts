// The A4 preview's arithmetic: how the rows fall into pages of the on-screen sheet, how
// large the sheet is drawn, and how each cell of the mock-up is placed. Pure, so the
// dialog only measures and draws.
//
// The mock-up's pages are a fixed number of rows, not the PDF's own page breaks: the
// preview cannot lay the PDF out itself, and a steady count keeps page numbers stable
// while the student zooms or resizes the window.

import { ESPACEMENTS_CSS } from './page-impression';
import type { Alignement, AlignementCellule, AlignementVertical, Densite, Orientation } from './document';

export interface Dimensions {
  largeur: number;
  hauteur: number;
}

/** The sheet in CSS pixels (A4 at 96 px per inch). */
export const TAILLES_FEUILLE_PX: Readonly<Record<Orientation, Readonly<Dimensions>>> = {
  portrait: { largeur: 794, hauteur: 1123 },
  landscape: { largeur: 1123, hauteur: 794 },
};

export const LIGNES_PAR_PAGE: Readonly<Record<Orientation, number>> = { portrait: 16, landscape: 10 };

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
/** What "−" and "+" take away or add. */
export const PAS_ZOOM = 0.12;
/**
 * A fitted factor smaller than this is not worth a new layout: the scaled sheet's size
 * feeds back into the viewing area (a scroll bar comes or goes), and without a dead band
 * the two would chase each other.
 */
export const SEUIL_ZOOM = 0.004;
/** Room kept around the sheet inside the viewing area. */
export const MARGE_ZONE_PX = 20;
/** A collapsed viewing area (a hidden or not yet laid out dialog) still fits a readable sheet. */
export const ZONE_MIN_PX = 240;

export type ModeZoom = 'width' | 'page' | 'manual';

/** Rows `debut` (included) to `fin` (excluded) of the document. */
export interface PageApercu {
  debut: number;
  fin: number;
}

/** The pages of `nombreLignes` rows; there is always at least one, empty if need be. */
export function decouperEnPages(nombreLignes: number, orientation: Orientation): PageApercu[] {
  const parPage = LIGNES_PAR_PAGE[orientation];
  const pages: PageApercu[] = [];
  for (let debut = 0; debut < nombreLignes; debut += parPage) pages.push({ debut, fin: Math.min(nombreLignes, debut + parPage) });
  return pages.length > 0 ? pages : [{ debut: 0, fin: 0 }];
}

const arrondir = (valeur: number, decimales: number) => {
  const puissance = 10 ** decimales;
  return Math.round(valeur * puissance) / puissance;
};

export const bornerZoom = (facteur: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, facteur));

/**
 * The factor that fits the sheet into the viewing area: its width ("width"), or its whole
 * page ("page"), never enlarged beyond its natural size. `feuille.hauteur` is the sheet's
 * laid-out height when its content runs longer than the nominal page.
 */
export function facteurAjuste(mode: Exclude<ModeZoom, 'manual'>, zone: Dimensions, feuille: Dimensions): number {
  const largeur = Math.max(ZONE_MIN_PX, zone.largeur - MARGE_ZONE_PX);
  const hauteur = Math.max(ZONE_MIN_PX, zone.hauteur - MARGE_ZONE_PX);
  const parLargeur = largeur / feuille.largeur;
  const facteur = mode === 'width' ? Math.min(1, parLargeur) : Math.min(1, parLargeur, hauteur / feuille.hauteur);
  return bornerZoom(arrondir(facteur, 4));
}

/**
 * The factor to keep: the proposed one only when it moves by more than the dead band.
 * Factors sit on a grid of 4 decimals; the difference is put back on it, or 0.5 − 0.496
 * would come out a hair above the band.
 */
export const facteurRetenu = (actuel: number, propose: number) =>
  Math.abs(arrondir(propose - actuel, 4)) > SEUIL_ZOOM ? propose : actuel;

/** One step of "−" (sens −1) or "+" (sens 1). */
export const zoomer = (facteur: number, sens: 1 | -1) => bornerZoom(arrondir(facteur + sens * PAS_ZOOM, 3));

export const pourcentageZoom = (facteur: number) => Math.round(facteur * 100);

/** The frame the scaled sheet sits in, whole pixels so it never clips the sheet's edge. */
export const tailleCadre = (feuille: Dimensions, facteur: number): Dimensions => ({
  largeur: Math.ceil(feuille.largeur * facteur),
  hauteur: Math.ceil(feuille.hauteur * facteur),
});

export interface PlacementCellule {
  textAlign: Alignement;
  verticalAlign: AlignementVertical;
  padding: string;
}

const HORIZONTAUX: readonly string[] = ['left', 'center', 'right'];
const VERTICAUX: readonly string[] = ['top', 'middle', 'bottom'];

const parmi = <T extends string>(liste: readonly string[], valeur: unknown): T | undefined =>
  typeof valeur === 'string' && liste.includes(valeur) ? (valeur as T) : undefined;

const espacement = (valeur: unknown): Densite | undefined =>
  typeof valeur === 'string' && Object.hasOwn(ESPACEMENTS_CSS, valeur) ? (valeur as Densite) : undefined;

/** The document's density when it is one of the three, else "normal". */
export const densiteDocument = (densite: unknown): Densite => espacement(densite) ?? 'normal';

/**
 * Where a header or body cell's text sits: its own setting, else the column's alignment,
 * else `horizontalParDefaut`; vertically its own setting, else the middle; padded by its
 * own spacing, else the document's density. Values outside the known words fall back,
 * so nothing stored reaches a style as it is.
 */
export function placementCellule(
  placement: Partial<AlignementCellule> | undefined,
  alignementColonne: Alignement | undefined,
  densite: Densite,
  horizontalParDefaut: Alignement = 'left',
): PlacementCellule {
  return {
    textAlign:
      parmi<Alignement>(HORIZONTAUX, placement?.h) ?? parmi<Alignement>(HORIZONTAUX, alignementColonne) ?? horizontalParDefaut,
    verticalAlign: parmi<AlignementVertical>(VERTICAUX, placement?.v) ?? 'middle',
    padding: ESPACEMENTS_CSS[espacement(placement?.pad) ?? densiteDocument(densite)],
  };
}

/** Only images embedded as data addresses are drawn: another address would be fetched. */
export function imageEmbarquee(adresse: string | undefined): string | undefined {
  const propre = typeof adresse === 'string' ? adresse.trim() : '';
  return /^data:image\//i.test(propre) ? propre : undefined;
}
