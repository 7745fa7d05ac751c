import { describe, expect, it } from 'vitest';
import { octetsUtf8 } from './limites-wifi';

describe('octetsUtf8', () => {
  it.each([
    ['', 0],
    ['awa.m', 5],
    ['é', 2],
    ['€', 3],
    ['😀', 4],
    ['İ'.toLowerCase(), 3],
    ['a\u{10FFFF}z', 6],
  ])('counts %j as the bytes the encoder writes (%i)', (texte, octets) => {
    expect(octetsUtf8(texte)).toBe(octets);
    expect(new TextEncoder().encode(texte).length).toBe(octets);
  });

  it.each(['\uD800', 'a\uDC00b', '\uD83D\uD83D'])(
    'counts a lone surrogate as the replacement character sent for it (%j)',
    (texte) => {
      expect(octetsUtf8(texte)).toBe(new TextEncoder().encode(texte).length);
    },
  );
});
