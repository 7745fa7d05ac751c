// The print page: one self-contained HTML document (its styles inline, its images as data
// addresses) drawn from the document data, so that it prints alike in an invisible frame
// of the desktop window or of a browser. It follows the PDF's layout in CSS pixels: the
// two-colour bar, the three-column header, the title, the table, the signature block and
// the closing line.
//
// Every text of the data is HTML-escaped; the values that reach style attributes
// (alignments, spacings) are looked up in fixed tables, and only data addresses of images
// are drawn, so nothing stored can add markup, styles or a request to the page.

import {
  geometrie,
  libelleOrientationPied,
  type Alignement,
  type AlignementCellule,
  type AlignementVertical,
  type Densite,
  type DonneesDocument,
  type Orientation,
} from './document';
import { membrePropre } from '../core/objet';

export const textesPageImpression = {
  logo: 'Logo',
  ville: '________',
  fonction: 'Le Responsable',
  signatureImportee: 'Signature importée',
  emplacementSignature: 'Signature et cachet',
  faitA: (ville: string, date: string) => `Fait à ${ville}, le ${date}`,
  reference: (reference: string) => `Réf. : ${reference}`,
  date: (date: string) => `Date : ${date}`,
  pied: (libelleOrientation: string) => `${libelleOrientation} · Page 1 / 1`,
} as const;

/** Table text size (px) by orientation. */
export const TAILLE_TEXTE_TABLEAU_PX = { portrait: 12, landscape: 11 } as const;

/** CSS padding of a cell by its spacing: vertical, then horizontal. */
export const ESPACEMENTS_CSS: Readonly<Record<Densite, string>> = {
  compact: '6px 9px',
  normal: '10px 12px',
  confort: '14px 16px',
};

const HORIZONTAUX: Readonly<Record<Alignement, string>> = { left: 'left', center: 'center', right: 'right' };
const VERTICAUX: Readonly<Record<AlignementVertical, string>> = { top: 'top', middle: 'middle', bottom: 'bottom' };

const ENTITES: Readonly<Record<string, string>> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

/** The text as HTML text or attribute value: &, <, > and " become entities. */
export function echapperHtml(texte: string | number | null | undefined): string {
  return String(texte ?? '').replace(/[&<>"]/g, (c) => ENTITES[c] ?? c);
}

/** A data address of an image, or nothing: an address to elsewhere would be fetched while printing. */
function imageEmbarquee(adresse: string | undefined): string | undefined {
  return typeof adresse === 'string' && /^data:image\//i.test(adresse.trim()) ? adresse.trim() : undefined;
}

function styleCellule(
  placement: Partial<AlignementCellule> | undefined,
  alignementColonne: Alignement | undefined,
  densite: Densite,
): string {
  const h = membrePropre(HORIZONTAUX, placement?.h) ?? membrePropre(HORIZONTAUX, alignementColonne) ?? 'left';
  const v = membrePropre(VERTICAUX, placement?.v) ?? 'middle';
  const pad = membrePropre(ESPACEMENTS_CSS, placement?.pad) ?? ESPACEMENTS_CSS[densite];
  return `text-align:${h};vertical-align:${v};padding:${pad}`;
}

const cellule = (balise: 'th' | 'td', texte: string | undefined, style: string) =>
  `<${balise} style="${style}">${echapperHtml(texte)}</${balise}>`;

function tableau(d: DonneesDocument, densite: Densite): string {
  const colonnes = d.entetes.map((_, j) => j);
  const entetes = colonnes
    .map((j) => cellule('th', d.entetes[j], styleCellule(d.alignementsEntetes?.[j], d.alignements?.[j], densite)))
    .join('');
  const lignes = d.lignes
    .map(
      (ligne, i) =>
        `<tr>${colonnes
          .map((j) => cellule('td', ligne[j], styleCellule(d.alignementsCellules?.[i]?.[j], d.alignements?.[j], densite)))
          .join('')}</tr>`,
    )
    .join('');
  // The totals sit in a body of their own, so that the alternate-row tint of the records
  // does not count them.
  const totaux = d.ligneTotaux
    ? `<tbody class="totaux"><tr>${colonnes
        .map((j) => cellule('td', d.ligneTotaux?.[j], styleCellule(undefined, d.alignements?.[j], densite)))
        .join('')}</tr></tbody>`
    : '';
  return `<table><thead><tr>${entetes}</tr></thead><tbody>${lignes}</tbody>${totaux}</table>`;
}

function blocSignature(d: DonneesDocument): string {
  const s = d.structure;
  const signature = s.apposerSignature ? imageEmbarquee(s.signatureDataUrl) : undefined;
  const cachet = s.apposerCachet ? imageEmbarquee(s.cachetDataUrl) : undefined;
  const images =
    signature || cachet
      ? `<div class="images">${signature ? `<img class="signature-image" src="${echapperHtml(signature)}" alt="">` : ''}${
          cachet ? `<img class="cachet" src="${echapperHtml(cachet)}" alt="">` : ''
        }</div><div class="importee">${textesPageImpression.signatureImportee}</div>`
      : `<div class="emplacement">${textesPageImpression.emplacementSignature}</div>`;
  const signataire = [s.signataireTitre, s.signataireNom]
    .map((partie) => String(partie ?? '').trim())
    .filter(Boolean)
    .join(' ');
  const ville = String(s.villeSignature ?? '').trim() || textesPageImpression.ville;
  return `<div class="signature">
<div>${echapperHtml(textesPageImpression.faitA(ville, d.dateDocument))}</div>
<div class="fonction">${echapperHtml(String(s.signataireFonction ?? '').trim() || textesPageImpression.fonction)}</div>
${images}${signataire ? `<div class="signataire">${echapperHtml(signataire)}</div>` : ''}
</div>`;
}

/** The print page's page setup: A4 in the orientation, this margin (mm) on every side. */
export interface MiseEnPageImpression {
  orientation: Orientation;
  margeMm: number;
}

/** The page setup the print page asks for; an orientation other than landscape prints in portrait. */
export function miseEnPageImpression(orientation: Orientation): MiseEnPageImpression {
  const o: Orientation = orientation === 'landscape' ? 'landscape' : 'portrait';
  return { orientation: o, margeMm: geometrie(o).margeCssMm };
}

function styles({ orientation, margeMm }: MiseEnPageImpression): string {
  return `@page { size: A4 ${orientation}; margin: ${margeMm}mm; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; background: #fff; }
body { font-family: Inter, Arial, sans-serif; color: #111318; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bande { height: 5px; margin-bottom: 10px; background: linear-gradient(to right, #1D3F91 0, #1D3F91 74%, #E8A808 74%, #E8A808 100%); }
.entete { display: grid; grid-template-columns: 1fr auto 1fr; gap: 14px; align-items: start; padding-bottom: 12px; border-bottom: 2px solid #1D3F91; margin-bottom: 16px; }
.organisme { font-size: 15px; font-weight: 800; color: #1D3F91; overflow-wrap: anywhere; }
.logo img { display: block; max-height: 54px; max-width: 110px; width: auto; height: auto; object-fit: contain; }
.mentions { text-align: right; font-size: 11.5px; color: #334155; white-space: pre-line; overflow-wrap: anywhere; }
h1 { margin: 0 0 14px; font-size: 16px; text-align: center; overflow-wrap: anywhere; }
table { width: 100%; border-collapse: collapse; table-layout: auto; border: 1pt solid #64748B; font-size: ${TAILLE_TEXTE_TABLEAU_PX[orientation]}px; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { color: #fff; background: #1D3F91; border: 0.75pt solid #93A8D8; }
td { border: 0.75pt solid #94A3B8; }
th, td { overflow-wrap: anywhere; word-break: break-word; }
tbody tr:nth-child(even) td { background: #F8FAFC; }
tbody.totaux td { background: #E4E7EC; font-weight: 700; }
.signature { width: 270px; margin: 24px 0 0 auto; text-align: center; font-size: 12px; break-inside: avoid; page-break-inside: avoid; }
.fonction { margin-top: 4px; font-weight: 700; }
.images { display: flex; justify-content: center; align-items: center; gap: 12px; margin: 8px 0; }
.signature-image { max-height: 66px; max-width: 130px; width: auto; height: auto; object-fit: contain; }
.cachet { max-height: 76px; max-width: 76px; width: auto; height: auto; object-fit: contain; }
.importee { font-size: 10px; color: #64748B; font-style: italic; }
.emplacement { font-size: 11px; color: #64748B; margin: 26px 0 34px; }
.signataire { margin-top: 6px; font-weight: 800; color: #1D3F91; }
.pied { display: flex; justify-content: space-between; margin-top: 20px; padding-top: 6px; border-top: 1px solid #CBD5E1; font-size: 10.5px; color: #5A6070; }`;
}

/** The print page of the document, as HTML text. */
export function pageImpression(d: DonneesDocument): string {
  const s = d.structure;
  const miseEnPage = miseEnPageImpression(d.orientation);
  const { orientation } = miseEnPage;
  const logo = s.afficherLogo ? imageEmbarquee(s.logoDataUrl) : undefined;
  const mentions = [
    s.mentionsDroite,
    d.reference ? textesPageImpression.reference(d.reference) : '',
    textesPageImpression.date(d.dateDocument),
  ].filter(Boolean);
  const densite = membrePropre(ESPACEMENTS_CSS, d.densiteTableau) ? (d.densiteTableau as Densite) : 'normal';
  return `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>${echapperHtml(d.titre)}</title>
<style>
${styles(miseEnPage)}
</style>
</head>
<body>
<div class="bande"></div>
<header class="entete">
<div class="organisme">${echapperHtml(s.nomOrganisme)}</div>
<div class="logo">${logo ? `<img src="${echapperHtml(logo)}" alt="${textesPageImpression.logo}">` : ''}</div>
<div class="mentions">${mentions.map((ligne) => `<div>${echapperHtml(ligne)}</div>`).join('')}</div>
</header>
<h1>${echapperHtml(d.titre.toLocaleUpperCase('fr-FR'))}</h1>
${tableau(d, densite)}
${d.signable ? blocSignature(d) : ''}
<footer class="pied"><span></span><span>${echapperHtml(textesPageImpression.pied(libelleOrientationPied(orientation)))}</span></footer>
</body>
</html>
`;
}
