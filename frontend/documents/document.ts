// The document data: what a module screen hands to the PDF builder, the A4 preview and the
// print page, so that the three draw the same paper. It holds texts only (every value
// already in its display form) and plain data, so it can be posted to a worker as it is.
//
// Invariants: `entetes`, each row of `lignes`, `ligneTotaux`, `alignements` and
// `largeursColonnes` have one entry per column when present; `alignementsCellules` has
// one row per row of `lignes`. Widths are percentages of the usable width.
// `lignesGroupes` holds indices of `lignes`.

import type { Alignement } from '../core/catalogue/presentation';
import type { Structure } from '../core/structure';

export type { Alignement };
export type Orientation = 'portrait' | 'landscape';

/** The cell text of a box to tick by hand (the blank sheet's "Reporté"), drawn as a box on paper. */
export const CASE_A_COCHER = '[ ]';
export type AlignementVertical = 'top' | 'middle' | 'bottom';
export type Densite = 'compact' | 'normal' | 'confort';

/** A header's or a cell's placement, as resolved from the module's alignment settings. */
export interface AlignementCellule {
  h: Alignement;
  v: AlignementVertical;
  pad: Densite;
}

/** The organisation settings a document prints, nothing else of them. */
export type StructureDocument = Pick<
  Structure,
  | 'nomOrganisme'
  | 'niveaux'
  | 'mentionsDroite'
  | 'villeSignature'
  | 'signataireTitre'
  | 'signataireNom'
  | 'signataireFonction'
  | 'afficherLogo'
  | 'logoDataUrl'
  | 'apposerSignature'
  | 'signatureDataUrl'
  | 'apposerCachet'
  | 'cachetDataUrl'
>;

/** A label and its value, printed under the title: who or what the document is about. */
export interface MentionDocument {
  libelle: string;
  valeur: string;
}

/**
 * A vector drawing (a chart) printed after the header with its title, fitted to the
 * page's width: SVG text whose root gives a width and a height, or a viewBox.
 */
export interface DessinDocument {
  titre: string;
  svg: string;
}

export interface DonneesDocument {
  titre: string;
  reference?: string;
  /** JJ/MM/AAAA, the day the document is made. */
  dateDocument: string;
  structure: StructureDocument;
  entetes: string[];
  lignes: string[][];
  ligneTotaux?: string[];
  /** The columns' horizontal alignment (the headers' for a statement). */
  alignements?: Alignement[];
  alignementsEntetes?: AlignementCellule[];
  alignementsCellules?: AlignementCellule[][];
  largeursColonnes?: number[];
  densiteTableau?: Densite;
  signable: boolean;
  orientation: Orientation;
  /** Printed under the title, in this order. */
  identification?: MentionDocument[];
  /** Rows that head or close a group (a semester, a year's average): bold on a shade. */
  lignesGroupes?: number[];
  dessins?: DessinDocument[];
}

/** The three kinds of module document: record sheet, statement, blank entry sheet. */
export type TypeDocument = 'fiche' | 'liste' | 'vierge';

export interface GeometriePage {
  largeurPt: number;
  hauteurPt: number;
  largeurUtilePt: number;
  margePt: number;
  /** The print page's margin (millimetres). */
  margeCssMm: number;
  /** How many columns a statement shows. */
  maxColonnes: number;
  /** How many fields a blank sheet asks for. */
  maxChampsVierge: number;
  taillePolicePt: number;
}

/** A4 in PDF points. */
export const GEOMETRIES: Readonly<Record<Orientation, Readonly<GeometriePage>>> = {
  portrait: {
    largeurPt: 595.28,
    hauteurPt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
  },
  landscape: {
    largeurPt: 841.89,
    hauteurPt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
  },
};

export const geometrie = (orientation: Orientation): Readonly<GeometriePage> => GEOMETRIES[orientation];

/** "Portrait" or "Paysage", as the orientation buttons read. */
export const nomOrientation = (orientation: Orientation) => (orientation === 'portrait' ? 'Portrait' : 'Paysage');

/** The orientation as messages name it. */
export const libelleOrientation = (orientation: Orientation) =>
  orientation === 'portrait' ? 'Portrait (A4 vertical)' : 'Paysage (A4 horizontal)';

/** The orientation as footers name it. */
export const libelleOrientationPied = (orientation: Orientation) => `A4 ${nomOrientation(orientation)}`;

export const estOrientation = (valeur: unknown): valeur is Orientation => valeur === 'portrait' || valeur === 'landscape';
