// The logo, signature and stamp images the organisation puts on its A4 documents. Only
// formats the platform draws everywhere are let in: PNG, JPEG and WebP. The format is
// taken from the file's first bytes, never from its name or the type the browser guessed,
// and the image must then decode: a renamed text file or a truncated picture is refused
// here rather than breaking every document later. What is kept is the picture redrawn
// at the size documents print (core/visuels), never the file as it came.

import { redessinerVisuel, type ResultatVisuel } from '../core/visuels';

export type TypeImage = 'image/png' | 'image/jpeg' | 'image/webp';

const commencePar = (octets: Uint8Array, debut: number, attendus: readonly number[]) =>
  octets.length >= debut + attendus.length && attendus.every((octet, i) => octets[debut + i] === octet);

const ascii = (texte: string) => Array.from(texte, (c) => c.charCodeAt(0));

export function typeImageParSignature(octets: Uint8Array): TypeImage | null {
  if (commencePar(octets, 0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (commencePar(octets, 0, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (commencePar(octets, 0, ascii('RIFF')) && commencePar(octets, 8, ascii('WEBP'))) return 'image/webp';
  return null;
}

function lireOctets(fichier: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const lecteur = new FileReader();
    lecteur.onload = () => resolve(new Uint8Array(lecteur.result as ArrayBuffer));
    lecteur.onerror = () => reject(lecteur.error ?? new Error('Lecture du fichier impossible.'));
    lecteur.readAsArrayBuffer(fichier);
  });
}

/**
 * The file redrawn at the bound of the settings' images (see core/visuels), or why it is
 * refused: not a PNG, JPEG or WebP by its first bytes, heavier than the bound on files
 * (not decoded), or not decodable.
 */
export async function lireImageDocument(fichier: Blob): Promise<ResultatVisuel> {
  let tete: Uint8Array;
  try {
    tete = await lireOctets(fichier.slice(0, 16));
  } catch {
    return { ok: false, raison: 'illisible' };
  }
  if (!typeImageParSignature(tete)) return { ok: false, raison: 'illisible' };
  // the platform decodes by the bytes too, whatever type the browser guessed from the name
  return redessinerVisuel(fichier);
}
