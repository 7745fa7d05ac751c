import { afterEach, describe, expect, it, vi } from 'vitest';
import { FORME_UUID_V4, octetsAleatoires, uuidDepuisOctets, uuidV4 } from './aleatoire';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('uuidV4', () => {
  it('gives distinct lower-case v4 identifiers from Web Crypto in a secure context', () => {
    const ids = new Set(Array.from({ length: 50 }, uuidV4));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(FORME_UUID_V4);
  });

  it('falls back to getRandomValues where randomUUID does not exist (plain HTTP page)', () => {
    const vrai = globalThis.crypto;
    const getRandomValues = vi.fn(<T extends ArrayBufferView>(t: T) => vrai.getRandomValues(t));
    vi.stubGlobal('crypto', { getRandomValues });
    const ids = new Set(Array.from({ length: 50 }, uuidV4));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(FORME_UUID_V4);
    expect(getRandomValues).toHaveBeenCalledTimes(50);
  });

  it('fails plainly when the page has no cryptographic source at all', () => {
    vi.stubGlobal('crypto', undefined);
    expect(() => uuidV4()).toThrow();
  });
});

describe('uuidDepuisOctets', () => {
  it.each([
    ['00', '00000000-0000-4000-8000-000000000000'],
    ['ff', 'ffffffff-ffff-4fff-bfff-ffffffffffff'],
  ])('forces the version and variant bits over bytes all 0x%s', (octet, attendu) => {
    expect(uuidDepuisOctets(new Uint8Array(16).fill(parseInt(octet, 16)))).toBe(attendu);
  });
});

describe('octetsAleatoires', () => {
  it('fills buffers larger than one getRandomValues call allows', () => {
    const octets = octetsAleatoires(200_000);
    expect(octets.length).toBe(200_000);
    // The last chunk is filled too: 68 928 zero bytes in a row would be no accident.
    expect(octets.subarray(131_072).some((x) => x !== 0)).toBe(true);
  });
});
