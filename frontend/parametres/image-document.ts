// The logo, signature and stamp images the organisation puts on its A4 documents. They
// are kept in the settings as data addresses and drawn by the PDF builder and the
// preview, so only formats both can draw are let in: PNG, JPEG and WebP. The format is
// taken from the file's first bytes, never from its name or the type the browser guessed,
// and the image must then decode: a renamed text file or a truncated picture is refused
// here rather than breaking every document later.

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

// btoa takes a binary string; building it in slices keeps the argument list of
// String.fromCharCode within what engines accept for large images.
const TRANCHE = 0x8000;

export function adresseDonnees(octets: Uint8Array, type: TypeImage): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TRANCHE));
  }
  return `data:${type};base64,${btoa(binaire)}`;
}

function lireOctets(fichier: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const lecteur = new FileReader();
    lecteur.onload = () => resolve(new Uint8Array(lecteur.result as ArrayBuffer));
    lecteur.onerror = () => reject(lecteur.error ?? new Error('Lecture du fichier impossible.'));
    lecteur.readAsArrayBuffer(fichier);
  });
}

async function seDecode(adresse: string): Promise<boolean> {
  const image = new Image();
  image.src = adresse;
  try {
    await image.decode();
    return true;
  } catch {
    return false;
  }
}

/** The file as a data address, or null when it is not a readable PNG, JPEG or WebP image. */
export async function lireImageDocument(fichier: Blob): Promise<string | null> {
  let octets: Uint8Array;
  try {
    octets = await lireOctets(fichier);
  } catch {
    return null;
  }
  const type = typeImageParSignature(octets);
  if (!type) return null;
  const adresse = adresseDonnees(octets, type);
  return (await seDecode(adresse)) ? adresse : null;
}
