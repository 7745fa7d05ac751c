// The PDF layout of every module document, as a pdfmake document definition: the page,
// the header band (colour bar, organisation, logo, mentions, rules), the title, the table
// (header repeated on each page, rows never split, zebra rows, totals), the signature
// block and the footers. Pure: the images come in already checked (see images.ts), and
// what pdfmake does with the definition is the engine's business (moteur.ts).
//
// Lengths are PDF points. pdfmake column widths leave out the cells' padding and rules,
// so the table's widths are given as percentages, which pdfmake takes as shares of the
// whole usable width, padding and rules included.

import type { Column, Content, ContentCanvas, ContentTable, TableCell, TDocumentDefinitions } from 'pdfmake/interfaces';
import {
  CASE_A_COCHER,
  geometrie,
  libelleOrientationPied,
  type Alignement,
  type AlignementCellule,
  type Densite,
  type DessinDocument,
  type DonneesDocument,
  type MentionDocument,
  type Orientation,
} from '../document';
import { membrePropre } from '../../core/objet';

export const COULEURS = {
  texte: '#111318',
  accent: '#1D3F91',
  or: '#E8A808',
  mentions: '#334155',
  blanc: '#FFFFFF',
  zebre: '#F8FAFC',
  totaux: '#E4E7EC',
  groupe: '#E3E9F6',
  cadre: '#64748B',
  traits: '#94A3B8',
  lieu: '#475569',
  discret: '#64748B',
  pied: '#5A6070',
} as const;

export const textesPdf = {
  lieuVide: '________',
  faitA: (ville: string, date: string) => `Fait à ${ville}, le ${date}`,
  fonctionParDefaut: 'Le Responsable',
  signatureImportee: 'Signature importée',
  signatureEtCachet: 'Signature et cachet',
  reference: (reference: string) => `Réf. : ${reference}`,
  date: (date: string) => `Date : ${date}`,
  libelleMention: (libelle: string) => `${libelle} : `,
  pied: (orientation: Orientation, page: number, pages: number) =>
    `${libelleOrientationPied(orientation)} · Page ${page} sur ${pages}`,
} as const;

/** Left, top, right, bottom: the bottom one holds the footer. */
export const MARGES_PAGE: [number, number, number, number] = [28, 28, 28, 42];

const TRAIT_CADRE = 0.9;
const TRAIT_INTERIEUR = 0.65;
/** The side of a box to tick by hand: about 4 mm, room for a pen's tick or cross. */
export const COTE_CASE = 12;
/** The tallest a drawing is drawn: two charts and the header share the first page. */
export const HAUTEUR_MAX_DESSIN = 260;

/** The images a document may draw, each already checked and readable; absent otherwise. */
export interface ImagesDocument {
  logo?: string;
  signature?: string;
  cachet?: string;
}

/** The structure's images as they are (used when nothing checked them beforehand). */
export function imagesDeStructure(donnees: DonneesDocument): ImagesDocument {
  const s = donnees.structure;
  return { logo: s.logoDataUrl, signature: s.signatureDataUrl, cachet: s.cachetDataUrl };
}

/** Text size of the table: smaller when many columns share the width. */
export function taillePoliceTableau(orientation: Orientation, colonnes: number): number {
  if (orientation === 'landscape') return colonnes >= 8 ? 8 : 8.5;
  return colonnes >= 6 ? 8.2 : 9;
}

const PADDING_H: Record<Densite, number> = { compact: 3.5, normal: 5, confort: 7.5 };
const PADDING_V: Record<Densite, number> = { compact: 3, normal: 4.8, confort: 7.2 };

/** Cell padding by the table's density; portrait pages, narrower, take 0.5 less across. */
export function paddingCellules(orientation: Orientation, densite: Densite = 'normal'): { h: number; v: number } {
  const h = membrePropre(PADDING_H, densite) ?? PADDING_H.normal;
  return {
    h: orientation === 'portrait' ? Math.max(3.5, h - 0.5) : h,
    v: membrePropre(PADDING_V, densite) ?? PADDING_V.normal,
  };
}

/**
 * The room a header or a cell adds above and below its text, from its vertical placement
 * and spacing: "top" leaves the room below, "bottom" above, "middle" shares it only with
 * the comfortable spacing.
 */
export function margeVerticale(alignement: Partial<AlignementCellule> | undefined): [number, number] {
  const k = alignement?.pad === 'confort' ? 4 : alignement?.pad === 'compact' ? 1.5 : 2.5;
  switch (alignement?.v) {
    case 'top':
      return [0, 2 * k];
    case 'bottom':
      return [2 * k, 0];
    default:
      return alignement?.pad === 'confort' ? [k, k] : [0, 0];
  }
}

function celluleTableau(texte: string, h: Alignement, placement: Partial<AlignementCellule> | undefined) {
  const [dessus, dessous] = margeVerticale(placement);
  const cellule: TableCell & { margin?: [number, number, number, number] } = { text: texte, alignment: h };
  if (dessus > 0 || dessous > 0) cellule.margin = [0, dessus, 0, dessous];
  return cellule;
}

// A box to tick is drawn, not written: brackets in the text's size leave no room for a pen.
function caseACocher(): ContentCanvas {
  return {
    canvas: [{ type: 'rect', x: 0, y: 0, w: COTE_CASE, h: COTE_CASE, lineWidth: TRAIT_CADRE, lineColor: COULEURS.cadre }],
  };
}

function largeurs(donnees: DonneesDocument): string[] {
  const n = donnees.entetes.length;
  const donnes = donnees.largeursColonnes;
  if (donnes && donnes.length === n && donnes.every((l) => Number.isFinite(l) && l > 0)) return donnes.map((l) => `${l}%`);
  return donnees.entetes.map(() => `${100 / n}%`);
}

export function tableau(donnees: DonneesDocument): ContentTable {
  const { orientation, entetes, alignements } = donnees;
  const colonne = (i: number): Alignement => alignements?.[i] ?? 'left';
  const entete: TableCell[] = entetes.map((texte, i) => {
    const placement = donnees.alignementsEntetes?.[i];
    return {
      ...celluleTableau(texte, placement?.h ?? colonne(i), placement),
      bold: true,
      color: COULEURS.blanc,
      fillColor: COULEURS.accent,
    };
  });
  // a row's index in the table's body: the header comes first
  const groupes = new Set((donnees.lignesGroupes ?? []).map((r) => r + 1));
  const corps: TableCell[][] = donnees.lignes.map((ligne, r) =>
    entetes.map((_, i) => {
      const placement = donnees.alignementsCellules?.[r]?.[i];
      if (ligne[i] === CASE_A_COCHER) return caseACocher();
      const cellule = celluleTableau(ligne[i] ?? '', placement?.h ?? colonne(i), placement);
      return groupes.has(r + 1) ? { ...cellule, bold: true } : cellule;
    }),
  );
  const body = [entete, ...corps];
  if (donnees.ligneTotaux) {
    const totaux = donnees.ligneTotaux;
    body.push(entetes.map((_, i) => ({ text: totaux[i] ?? '', alignment: colonne(i), bold: true, fillColor: COULEURS.totaux })));
  }
  const padding = paddingCellules(orientation, donnees.densiteTableau);
  const lignes = body.length;
  const colonnes = entetes.length;
  const estBordH = (i: number) => i === 0 || i === lignes;
  const estBordV = (i: number) => i === 0 || i === colonnes;
  // Every second record row is tinted by the layout rather than by a colour on each of its
  // cells: the same rectangles are drawn, and a long statement lays out a good deal faster
  // without thousands of styled cells (the header and totals keep their own colours).
  // (a group's row keeps its own shade, set the same way)
  const estZebre = (ligne: number) => ligne % 2 === 0 && ligne >= 2 && ligne <= corps.length;
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: largeurs(donnees), body },
    fontSize: taillePoliceTableau(orientation, colonnes),
    layout: {
      hLineWidth: (i) => (estBordH(i) || i === 1 ? TRAIT_CADRE : TRAIT_INTERIEUR),
      vLineWidth: (i) => (estBordV(i) ? TRAIT_CADRE : TRAIT_INTERIEUR),
      hLineColor: (i) => (estBordH(i) ? COULEURS.cadre : COULEURS.traits),
      vLineColor: (i) => (estBordV(i) ? COULEURS.cadre : COULEURS.traits),
      paddingLeft: () => padding.h,
      paddingRight: () => padding.h,
      paddingTop: () => padding.v,
      paddingBottom: () => padding.v,
      fillColor: (ligne) => (groupes.has(ligne) ? COULEURS.groupe : estZebre(ligne) ? COULEURS.zebre : null),
    },
  };
}

function bandeau(donnees: DonneesDocument, images: ImagesDocument): Content[] {
  const { structure, orientation } = donnees;
  const largeur = geometrie(orientation).largeurUtilePt;
  const bleu = Math.round(largeur * 0.74);
  const mentions = [
    ...structure.mentionsDroite.split(/\r?\n/),
    ...(donnees.reference ? [textesPdf.reference(donnees.reference)] : []),
    textesPdf.date(donnees.dateDocument),
  ];
  const logo: Column =
    structure.afficherLogo && images.logo
      ? { width: 108, stack: [{ image: images.logo, fit: [96, 54], alignment: 'center' }] }
      : { width: 108, text: '' };
  return [
    {
      canvas: [
        { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.accent },
        { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
      ],
      margin: [0, 0, 0, 10],
    },
    {
      columnGap: 10,
      columns: [
        {
          width: '*',
          stack: [structure.nomOrganisme, ...structure.niveaux],
          fontSize: 9.5,
          bold: true,
          color: COULEURS.accent,
          alignment: 'left',
        },
        logo,
        { width: '*', stack: mentions, fontSize: 8.5, color: COULEURS.mentions, alignment: 'right' },
      ],
      margin: [0, 0, 0, 10],
    },
    {
      canvas: [
        { type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.5, lineColor: COULEURS.accent },
        { type: 'line', x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.8, lineColor: COULEURS.or },
      ],
      margin: [0, 0, 0, 14],
    },
  ];
}

/**
 * Who the document is about, under the title: one line a pair, "label : value" in one
 * text so that the label and its value read together wherever the text is copied.
 */
function blocIdentification(mentions: readonly MentionDocument[]): Content {
  return {
    table: {
      widths: ['*'],
      body: mentions.map((m) => [
        {
          text: [
            { text: textesPdf.libelleMention(m.libelle), color: COULEURS.mentions },
            { text: m.valeur, bold: true },
          ],
        },
      ]),
    },
    fontSize: 9.5,
    layout: {
      hLineWidth: (i, noeud) => (i === 0 || i === noeud.table.body.length ? TRAIT_INTERIEUR : 0),
      vLineWidth: () => TRAIT_INTERIEUR,
      hLineColor: () => COULEURS.traits,
      vLineColor: () => COULEURS.traits,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: (i) => (i === 0 ? 6 : 1.5),
      paddingBottom: (i, noeud) => (i === noeud.table.body.length - 1 ? 6 : 1.5),
    },
    margin: [0, 0, 0, 12],
  };
}

/**
 * A drawing under its title, as vectors: pdfmake's SVG node, fitted to the usable width
 * and to `HAUTEUR_MAX_DESSIN`, kept on one page with its title.
 */
export function blocDessin(dessin: DessinDocument, largeur: number): Content {
  return {
    unbreakable: true,
    stack: [
      { text: dessin.titre, bold: true, fontSize: 10, color: COULEURS.accent, margin: [0, 0, 0, 4] },
      { svg: dessin.svg, fit: [largeur, HAUTEUR_MAX_DESSIN], alignment: 'center' },
    ],
    margin: [0, 0, 0, 12],
  };
}

function blocSignature(donnees: DonneesDocument, images: ImagesDocument): Content {
  const s = donnees.structure;
  const signature = s.apposerSignature ? images.signature : undefined;
  const cachet = s.apposerCachet ? images.cachet : undefined;
  const bloc: Content[] = [
    {
      text: textesPdf.faitA(s.villeSignature.trim() || textesPdf.lieuVide, donnees.dateDocument),
      fontSize: 8.5,
      color: COULEURS.lieu,
      margin: [0, 0, 0, 5],
    },
    { text: s.signataireFonction.trim() || textesPdf.fonctionParDefaut, bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
  ];
  if (signature || cachet) {
    // a centred row: equal flexible room on both sides of the images
    const rangee: Column[] = [{ width: '*', text: '' }];
    // in a stack: on an image node itself, pdfmake reads `width` as the image's width
    const image = (source: string, fit: [number, number]): Column => ({
      width: 'auto',
      stack: [{ image: source, fit, alignment: 'center' }],
    });
    if (signature) rangee.push(image(signature, [105, 64]));
    if (cachet) rangee.push(image(cachet, [72, 72]));
    rangee.push({ width: '*', text: '' });
    bloc.push(
      { columnGap: 8, columns: rangee, margin: [0, 2, 0, 6] },
      { text: textesPdf.signatureImportee, italics: true, fontSize: 7, color: COULEURS.discret, margin: [0, 0, 0, 4] },
    );
  } else {
    bloc.push({ text: textesPdf.signatureEtCachet, fontSize: 8, color: COULEURS.pied, margin: [0, 18, 0, 32] });
  }
  const signataire = [s.signataireTitre.trim(), s.signataireNom.trim()].filter(Boolean).join(' ');
  if (signataire) bloc.push({ text: signataire, bold: true, fontSize: 10, color: COULEURS.accent });
  return {
    unbreakable: true,
    margin: [0, 22, 0, 0],
    columns: [
      { width: '*', text: '' },
      { width: 240, stack: bloc, alignment: 'center' },
    ],
  };
}

/** The whole document definition; `images` are those that may be drawn. */
export function definitionDocument(
  donnees: DonneesDocument,
  images: ImagesDocument = imagesDeStructure(donnees),
): TDocumentDefinitions {
  const { orientation } = donnees;
  const contenu: Content[] = [
    ...bandeau(donnees, images),
    {
      text: donnees.titre.toLocaleUpperCase('fr-FR'),
      fontSize: 13.5,
      bold: true,
      color: COULEURS.texte,
      alignment: 'center',
      margin: [0, 0, 0, 12],
    },
  ];
  if (donnees.identification?.length) contenu.push(blocIdentification(donnees.identification));
  const largeur = geometrie(orientation).largeurUtilePt;
  for (const dessin of donnees.dessins ?? []) contenu.push(blocDessin(dessin, largeur));
  contenu.push(tableau(donnees));
  if (donnees.signable) contenu.push(blocSignature(donnees, images));
  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: MARGES_PAGE,
    info: { title: donnees.titre },
    defaultStyle: { font: 'Roboto', fontSize: geometrie(orientation).taillePolicePt, color: COULEURS.texte },
    content: contenu,
    footer: (page, pages) => ({
      columns: [
        { width: '*', text: '' },
        { width: 'auto', text: textesPdf.pied(orientation, page, pages), fontSize: 7.5, color: COULEURS.pied },
      ],
      margin: [MARGES_PAGE[0], 8, MARGES_PAGE[2], 16],
    }),
  };
}
