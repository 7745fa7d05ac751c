import { describe, expect, it } from 'vitest';
import { adresseDonnees, typeImageParSignature, type TypeImage } from './image-document';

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

describe('adresseDonnees', () => {
  it('encodes every byte, across the slices it builds for large images', () => {
    const grande = Uint8Array.from({ length: 0x8000 * 2 + 77 }, (_, i) => (i * 31 + (i >> 8)) % 256);
    expect(adresseDonnees(grande, 'image/webp')).toBe(`data:image/webp;base64,${Buffer.from(grande).toString('base64')}`);
    expect(adresseDonnees(octets([0xff, 0xd8, 0xff]), 'image/jpeg')).toBe('data:image/jpeg;base64,/9j/');
  });
});
