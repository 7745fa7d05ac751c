import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../../core/structure';
import { octetsEnBase64 } from '../sortie-fichier';
import { formatImage, lireDataUrl, preparerImage, preparerImages, type DecodeurImages } from './images';

const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const JPEG = `data:image/jpeg;base64,${octetsEnBase64(new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10]))}`;
const WEBP = `data:image/webp;base64,${octetsEnBase64(new TextEncoder().encode('RIFF\0\0\0\0WEBPVP8 '))}`;

/** A decoder that reads what it is told to, and redraws anything as a fixed PNG. */
function decodeur(lisibles: string[]): DecodeurImages & { vus: string[] } {
  const vus: string[] = [];
  const lisible = (type: string) => {
    vus.push(type);
    return lisibles.includes(type);
  };
  return {
    vus,
    decode: async (image) => lisible(image.type),
    enPng: async (image) => (lisible(image.type) ? 'data:image/png;base64,REDESSINE' : null),
  };
}

describe('les images des documents', () => {
  it('lit les octets d’une adresse de données base64, rien d’autre', () => {
    expect(lireDataUrl(PNG)).toMatchObject({ type: 'image/png' });
    expect(formatImage(lireDataUrl(PNG)!.octets)).toBe('png');
    expect(formatImage(lireDataUrl(JPEG)!.octets)).toBe('jpeg');
    expect(formatImage(lireDataUrl(WEBP)!.octets)).toBe('autre');
    for (const adresse of [
      'https://exemple.test/logo.png',
      'data:image/svg+xml,<svg/>',
      'data:image/png;base64,@@@',
      42,
      undefined,
    ]) {
      expect(lireDataUrl(adresse)).toBeNull();
    }
  });

  it.each([
    ['un PNG décodable passe tel quel', PNG, ['image/png'], PNG],
    ['un PNG que la plateforme ne décode pas est écarté', PNG, [], undefined],
    ['un WebP décodable est redessiné en PNG', WEBP, ['image/webp'], 'data:image/png;base64,REDESSINE'],
    ['un WebP illisible est écarté', WEBP, [], undefined],
    ['une adresse distante n’est jamais lue', 'https://exemple.test/logo.png', ['image/png'], undefined],
    ['une adresse vide est écartée', 'data:image/png;base64,', ['image/png'], undefined],
  ])('%s', async (_cas, adresse, lisibles, attendu) => {
    expect(await preparerImage(adresse, decodeur(lisibles))).toBe(attendu);
  });

  it('sans décodeur, PNG et JPEG passent (le rédacteur PDF juge), les autres sont écartés', async () => {
    expect(await preparerImage(PNG, null)).toBe(PNG);
    expect(await preparerImage(JPEG, null)).toBe(JPEG);
    expect(await preparerImage(WEBP, null)).toBeUndefined();
  });

  it('seules les images que le document dessinera sont lues', async () => {
    const d = decodeur(['image/png', 'image/webp']);
    const structure = {
      ...STRUCTURE_PAR_DEFAUT,
      afficherLogo: false,
      logoDataUrl: PNG,
      apposerSignature: true,
      signatureDataUrl: WEBP,
      apposerCachet: true,
      cachetDataUrl: 'data:image/gif;base64,R0lGODlh',
    };
    expect(await preparerImages(structure, d)).toEqual({ signature: 'data:image/png;base64,REDESSINE' });
    expect(d.vus.sort()).toEqual(['image/gif', 'image/webp']); // never the logo's
  });
});
