// The logo, signature and stamp images before they reach the PDF. The settings keep them
// as data addresses of PNG, JPEG or WebP files that the user imported; the PDF writer reads
// PNG and JPEG only, and stops the whole document at an image it cannot read. So each
// image is checked first: PNG and JPEG go through as they are once the platform could
// decode them, any other picture the platform decodes is redrawn as a PNG (no larger than
// a PDF needs), and whatever cannot be read is left out, so that it is simply not drawn.
// Only data addresses are taken: a document never fetches anything.

import { dimensionsBornees } from '../../core/visuels';
import type { StructureDocument } from '../document';
import { base64EnOctets, octetsEnBase64 } from '../sortie-fichier';
import type { ImagesDocument } from './mise-en-page';

export type FormatImage = 'png' | 'jpeg' | 'autre';

export interface ImageLue {
  type: string;
  octets: Uint8Array;
}

/** The platform's picture decoding (absent outside a browser or a worker). */
export interface DecodeurImages {
  /** true when the bytes decode as a picture. */
  decode(image: ImageLue): Promise<boolean>;
  /** The picture redrawn as a PNG data address, or null when it does not decode. */
  enPng(image: ImageLue): Promise<string | null>;
}

const DATA_BASE64 = /^data:([^;,]*)(?:;[^,]*)?;base64,/i;

/** The bytes of a base64 data address; null for anything else or a damaged one. */
export function lireDataUrl(adresse: unknown): ImageLue | null {
  if (typeof adresse !== 'string') return null;
  const entete = DATA_BASE64.exec(adresse);
  if (!entete) return null;
  try {
    const octets = base64EnOctets(adresse.slice(entete[0].length).replace(/\s+/g, ''));
    return { type: (entete[1] ?? '').toLowerCase(), octets };
  } catch {
    return null;
  }
}

const SIGNATURE_PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const SIGNATURE_JPEG = [0xff, 0xd8, 0xff];

/** By the file's first bytes, whatever the address claims. */
export function formatImage(octets: Uint8Array): FormatImage {
  const commence = (signature: number[]) => signature.every((o, i) => octets[i] === o);
  if (commence(SIGNATURE_PNG)) return 'png';
  if (commence(SIGNATURE_JPEG)) return 'jpeg';
  return 'autre';
}

/** An image ready for the PDF writer, or undefined when it is not to be drawn. */
export async function preparerImage(
  adresse: unknown,
  decodeur: DecodeurImages | null = decodeurPlateforme(),
): Promise<string | undefined> {
  const image = lireDataUrl(adresse);
  if (!image || image.octets.length === 0) return undefined;
  const format = formatImage(image.octets);
  try {
    if (format !== 'autre') {
      // without a decoder the writer's own reading is the check (see moteur.ts)
      return !decodeur || (await decodeur.decode(image)) ? (adresse as string) : undefined;
    }
    return (decodeur && (await decodeur.enPng(image))) ?? undefined;
  } catch {
    return undefined;
  }
}

/** The images the document will draw, each checked; those it will not draw are not read. */
export async function preparerImages(
  structure: StructureDocument,
  decodeur: DecodeurImages | null = decodeurPlateforme(),
): Promise<ImagesDocument> {
  const [logo, signature, cachet] = await Promise.all([
    structure.afficherLogo ? preparerImage(structure.logoDataUrl, decodeur) : undefined,
    structure.apposerSignature ? preparerImage(structure.signatureDataUrl, decodeur) : undefined,
    structure.apposerCachet ? preparerImage(structure.cachetDataUrl, decodeur) : undefined,
  ]);
  const images: ImagesDocument = {};
  if (logo) images.logo = logo;
  if (signature) images.signature = signature;
  if (cachet) images.cachet = cachet;
  return images;
}

/** createImageBitmap and OffscreenCanvas, in a page as in a worker; null where missing. */
export function decodeurPlateforme(): DecodeurImages | null {
  if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return null;
  const ouvrir = (image: ImageLue) => createImageBitmap(new Blob([image.octets as BlobPart], { type: image.type }));
  return {
    async decode(image) {
      try {
        (await ouvrir(image)).close();
        return true;
      } catch {
        return false;
      }
    },
    async enPng(image) {
      let dessin: ImageBitmap;
      try {
        dessin = await ouvrir(image);
      } catch {
        return null;
      }
      try {
        const { largeur, hauteur } = dimensionsBornees(dessin.width, dessin.height);
        const toile = new OffscreenCanvas(largeur, hauteur);
        const contexte = toile.getContext('2d');
        if (!contexte) return null;
        contexte.drawImage(dessin, 0, 0, largeur, hauteur);
        const png = await toile.convertToBlob({ type: 'image/png' });
        return `data:image/png;base64,${octetsEnBase64(new Uint8Array(await png.arrayBuffer()))}`;
      } finally {
        dessin.close();
      }
    },
  };
}
