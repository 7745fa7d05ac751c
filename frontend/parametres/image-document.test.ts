// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { OCTETS_MAX_FICHIER_VISUEL } from '../core/visuels';
import { lireImageDocument, typeImageParSignature, type TypeImage } from './image-document';

const octets = (...parties: (number[] | string)[]) =>
  Uint8Array.from(parties.flatMap((p) => (typeof p === 'string' ? Array.from(p, (c) => c.charCodeAt(0)) : p)));

describe('typeImageParSignature', () => {
  it.each<[string, Uint8Array, TypeImage | null]>([
    ['a PNG', octets([0x89], 'PNG', [0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13], 'IHDR'), 'image/png'],
    ['a JPEG', octets([0xff, 0xd8, 0xff, 0xe0, 0, 16], 'JFIF'), 'image/jpeg'],
    ['a WebP', octets('RIFF', [36, 0, 0, 0], 'WEBPVP8 '), 'image/webp'],
    ['a PNG header cut short', octets([0x89], 'PNG', [0x0d, 0x0a]), null],
    ['a PNG header with one byte wrong', octets([0x89], 'PNG', [0x0d, 0x0a, 0x1a, 0x0b]), null],
    ['a WAV file (RIFF but not WebP)', octets('RIFF', [36, 0, 0, 0], 'WAVEfmt '), null],
    ['a GIF', octets('GIF89a', [1, 0, 1, 0]), null],
    ['an SVG', octets('<svg xmlns="http://www.w3.org/2000/svg"/>'), null],
    ['a text file named .png', octets('PNG image, honestly'), null],
    ['an empty file', octets(), null],
  ])('%s', (_cas, contenu, attendu) => {
    expect(typeImageParSignature(contenu)).toBe(attendu);
  });
});

describe('lireImageDocument', () => {
  // A file of which only the first bytes can be read: nothing else is, before a verdict.
  const fichier = (entete: Uint8Array, size: number) =>
    ({
      size,
      slice: () => new Blob([entete as BlobPart]),
      arrayBuffer: () => Promise.reject(new Error('lu en entier')),
    }) as unknown as Blob;
  const PNG = octets([0x89], 'PNG', [0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13], 'IHDR');

  it('refuses by the first bytes or by the weight, without decoding', async () => {
    const decoder = vi.fn(() => Promise.reject(new Error('décodé')));
    vi.stubGlobal('createImageBitmap', decoder);
    try {
      expect(await lireImageDocument(fichier(octets('GIF89a', [1, 0, 1, 0]), 10))).toEqual({ ok: false, raison: 'illisible' });
      expect(await lireImageDocument(fichier(PNG, OCTETS_MAX_FICHIER_VISUEL + 1))).toEqual({ ok: false, raison: 'trop-lourd' });
      expect(decoder).not.toHaveBeenCalled();
      // within the bound, a PNG goes to the platform, which here cannot decode it
      expect(await lireImageDocument(new Blob([PNG as BlobPart]))).toEqual({ ok: false, raison: 'illisible' });
      expect(decoder).toHaveBeenCalledTimes(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
