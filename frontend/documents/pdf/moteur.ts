// The PDF engine: pdfmake with its embedded Roboto faces, loaded on first use (they are
// large and only documents need them), and the whole road from document data to the PDF
// as base64. It runs in the PDF worker (travailleur-pdf.ts), or in the page where no
// worker can start.

import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import type { DessinDocument, DonneesDocument } from '../document';
import { couleursCourtes } from './couleurs-courtes';
import { preparerImages } from './images';
import { definitionDocument, type ImagesDocument } from './mise-en-page';
import { DEBUT_ETAPE, partRendu, type SuiviProgression } from './protocole';

type PdfMake = typeof import('pdfmake/build/pdfmake');

let chargement: Promise<PdfMake> | undefined;

export function chargerPdfMake(): Promise<PdfMake> {
  chargement ??= Promise.all([import('pdfmake/build/pdfmake'), import('pdfmake/build/fonts/Roboto')]).then(
    ([module, polices]) => {
      // a CommonJS bundle: the instance is the module's default export once bundled
      const pdfMake = (module as unknown as { default?: PdfMake }).default ?? module;
      pdfMake.addFontContainer(polices.default);
      return pdfMake;
    },
  );
  chargement.catch(() => {
    chargement = undefined; // a failed load (a chunk that did not come) is tried again next time
  });
  return chargement;
}

/** Lays out and writes a definition; `surRendu` follows the drawing of the pages (0 to 1). */
export async function produireBase64(definition: TDocumentDefinitions, surRendu?: (fraction: number) => void): Promise<string> {
  const pdfMake = await chargerPdfMake();
  pdfMake.setProgressCallback(surRendu ?? (() => undefined));
  return pdfMake.createPdf(couleursCourtes(definition)).getBase64();
}

/** The images the writer itself can read, each tried alone. */
async function imagesLisibles(images: ImagesDocument): Promise<ImagesDocument> {
  const lisibles: ImagesDocument = {};
  for (const [nom, image] of Object.entries(images) as [keyof ImagesDocument, string | undefined][]) {
    if (!image) continue;
    try {
      await produireBase64({ content: [{ image, fit: [8, 8] }] });
      lisibles[nom] = image;
    } catch {
      // not drawn
    }
  }
  return lisibles;
}

/** The drawings the writer can lay out and draw, each tried alone. */
async function dessinsLisibles(dessins: readonly DessinDocument[]): Promise<DessinDocument[]> {
  const lisibles: DessinDocument[] = [];
  for (const dessin of dessins) {
    try {
      await produireBase64({ content: [{ svg: dessin.svg, fit: [8, 8] }] });
      lisibles.push(dessin);
    } catch {
      // not drawn
    }
  }
  return lisibles;
}

/**
 * Lays out and writes a definition, reporting the layout and then the drawing. The writer
 * calls back once per drawn item (tens of thousands for a long statement); only a change
 * of a whole percent is passed on, so that following the work does not load the page.
 */
function produireSuivi(definition: TDocumentDefinitions, progression: SuiviProgression): Promise<string> {
  progression({ etape: 'mise-en-page', part: DEBUT_ETAPE['mise-en-page'] });
  let dernierPourcent = -1;
  return produireBase64(definition, (fraction) => {
    const part = partRendu(fraction);
    const pourcent = Math.floor(part * 100);
    if (pourcent === dernierPourcent) return;
    dernierPourcent = pourcent;
    progression({ etape: 'rendu', part });
  });
}

/** A module document as a PDF in base64. */
export async function construireBase64(
  donnees: DonneesDocument,
  progression: SuiviProgression = () => undefined,
): Promise<string> {
  progression({ etape: 'chargement', part: DEBUT_ETAPE.chargement });
  await chargerPdfMake();
  progression({ etape: 'images', part: DEBUT_ETAPE.images });
  const images = await preparerImages(donnees.structure);
  let base64: string;
  try {
    base64 = await produireSuivi(definitionDocument(donnees, images), progression);
  } catch (erreur) {
    // An image that passed the platform's decoding may still be one the writer cannot
    // read, and a drawing's SVG text one it cannot parse: each is left out rather than
    // losing the document.
    const lisibles = await imagesLisibles(images);
    const dessins = await dessinsLisibles(donnees.dessins ?? []);
    const ecartes = Object.keys(images).length - Object.keys(lisibles).length + (donnees.dessins?.length ?? 0) - dessins.length;
    if (ecartes === 0) throw erreur;
    base64 = await produireSuivi(definitionDocument({ ...donnees, dessins }, lisibles), progression);
  }
  progression({ etape: 'termine', part: DEBUT_ETAPE.termine });
  return base64;
}

/** A definition made elsewhere (plain data: no function member survives the worker's door). */
export async function construireBase64Definition(
  definition: TDocumentDefinitions,
  progression: SuiviProgression = () => undefined,
): Promise<string> {
  progression({ etape: 'chargement', part: DEBUT_ETAPE.chargement });
  const base64 = await produireSuivi(definition, progression);
  progression({ etape: 'termine', part: DEBUT_ETAPE.termine });
  return base64;
}
