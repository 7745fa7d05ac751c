import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { qrCodeSvg, symboleQr } from './qr';

const PREFIXE = 'data:image/svg+xml;charset=utf-8,';
const LIEN = 'http://192.168.1.23:47820/rejoindre-equipe?invite=042917';
// Join links of the usual form, from the shortest IPv4 address to the longest.
const LIENS = [
  LIEN,
  'http://10.0.0.1:47820/rejoindre-equipe?invite=900001',
  'http://192.168.100.200:47820/rejoindre-equipe?invite=000000',
];
const TEXTE_V7_NON_ASCII = 'àéîõü€'.repeat(11);
const octets = (texte: string) => new TextEncoder().encode(texte).length;

// Bytes each version holds in byte mode at level L (ISO/IEC 18004 capacity table).
const CAPACITES = [17, 32, 53, 78, 106, 134, 154, 192];

/** A join link lengthened (with a varied query) to exactly n ASCII bytes. */
function texteDeLongueur(n: number): string {
  const base = n >= LIEN.length + 3 ? `${LIEN}&p=` : 'equipe:';
  let texte = base;
  for (let i = 0; texte.length < n; i++) texte += 'abcdefghijklmnopqrstuvwxyz0123456789'[(i * 7) % 36];
  return texte.slice(0, n);
}

function svgDe(url: string): string {
  expect(url.startsWith(PREFIXE)).toBe(true);
  return decodeURIComponent(url.slice(PREFIXE.length));
}

describe('symboleQr', () => {
  // Each version's last size that fits and the first that does not.
  const bornes = CAPACITES.flatMap((capacite, i) => [
    [capacite, i + 1],
    ...(i + 1 < CAPACITES.length ? [[capacite + 1, i + 2]] : []),
  ]);

  it.each(bornes)('%i bytes take version %i (side 17 + 4 × version)', (n, version) => {
    const symbole = symboleQr(texteDeLongueur(n));
    expect(symbole.version).toBe(version);
    expect(symbole.modules).toHaveLength(17 + 4 * version);
    for (const ligne of symbole.modules) expect(ligne).toHaveLength(17 + 4 * version);
  });

  it.each([
    ['9 × é, 18 bytes', 'é'.repeat(9), 2],
    ['17 × ñ, 34 bytes', 'ñ'.repeat(17), 3],
    ['5 emoji, 20 bytes', '😀'.repeat(5), 2],
    ['17 × € (3 bytes each), 51 bytes', '€'.repeat(17), 3],
    ['66 characters, 143 bytes', TEXTE_V7_NON_ASCII, 7],
  ])('counts non-ASCII text in UTF-8 bytes: %s', (_cas, texte, version) => {
    expect(symboleQr(texte).version).toBe(version);
    // As many ASCII characters would fit a smaller version: the count is in bytes, not characters.
    expect(symboleQr('a'.repeat(texte.length)).version).toBeLessThan(version);
  });

  it.each(LIENS.map((lien) => [lien]))('puts the join link %s in version 3 or 4', (lien) => {
    expect(octets(lien)).toBeGreaterThanOrEqual(50);
    expect(octets(lien)).toBeLessThanOrEqual(60);
    expect([3, 4]).toContain(symboleQr(lien).version);
  });

  it.each([
    ['193 bytes', texteDeLongueur(193)],
    ['1 000 bytes', texteDeLongueur(1000)],
  ])('gives %s the same 49 × 49 code as their first 192 bytes', (_cas, texte) => {
    const symbole = symboleQr(texte);
    expect(symbole.modules).toHaveLength(49);
    expect(symbole.modules).toEqual(symboleQr(texte.slice(0, 192)).modules);
    expect(symbole.modules).not.toEqual(symboleQr(texte.slice(0, 191)).modules);
  });

  // Readers tolerate a wrong copy of the format or version word when the other copy is
  // right, so decoding alone would not catch a fault in one copy: read both here, at the
  // standard's positions, most significant bit first.
  it.each(CAPACITES.map((n, i) => [i + 1, n]))('version %i carries both copies of the format word L/000', (_v, n) => {
    const m = symboleQr(texteDeLongueur(n)).modules;
    const cote = m.length;
    const lire = (positions: [number, number][]) => positions.reduce((mot, [l, c]) => (mot << 1) | (m[l]![c]! ? 1 : 0), 0);
    const autourDuPremier: [number, number][] = [
      ...[0, 1, 2, 3, 4, 5, 7, 8].map((c): [number, number] => [8, c]),
      ...[7, 5, 4, 3, 2, 1, 0].map((l): [number, number] => [l, 8]),
    ];
    const partage: [number, number][] = [
      ...[1, 2, 3, 4, 5, 6, 7].map((i): [number, number] => [cote - i, 8]),
      ...[8, 7, 6, 5, 4, 3, 2, 1].map((i): [number, number] => [8, cote - i]),
    ];
    expect(lire(autourDuPremier)).toBe(0x77c4);
    expect(lire(partage)).toBe(0x77c4);
    // The module the standard keeps dark beside the bottom-left copy.
    expect(m[cote - 8]![8]).toBe(true);
  });

  it.each([
    [7, 0x07c94],
    [8, 0x085bc],
  ])('version %i carries both copies of its version word', (version, mot) => {
    const m = symboleQr(texteDeLongueur(CAPACITES[version - 1]!)).modules;
    const cote = m.length;
    let enHaut = 0;
    let aGauche = 0;
    for (let i = 17; i >= 0; i--) {
      enHaut = (enHaut << 1) | (m[Math.floor(i / 3)]![cote - 11 + (i % 3)]! ? 1 : 0);
      aGauche = (aGauche << 1) | (m[cote - 11 + (i % 3)]![Math.floor(i / 3)]! ? 1 : 0);
    }
    expect(enHaut).toBe(mot);
    expect(aGauche).toBe(mot);
  });
});

describe('qrCodeSvg', () => {
  it.each([
    ['default', undefined, 220, 'a'],
    ['team screen', 200, 200, LIEN],
    ['large', 640, 640, texteDeLongueur(192)],
  ])('sizes the image from the argument, not the version (%s)', (_cas, taille, attendu, texte) => {
    const svg = svgDe(qrCodeSvg(texte, taille));
    const n = symboleQr(texte).modules.length + 8;
    expect(svg).toMatch(/^<svg [^>]*xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
    expect(svg).toContain(`width="${attendu}" height="${attendu}"`);
    expect(svg).toContain(`viewBox="0 0 ${n} ${n}"`);
  });

  it.each([1, 17, 60, 154, 192].map((n) => [n]))(
    'draws exactly the dark modules of %i bytes inside a white 4-module margin',
    (n) => {
      const texte = texteDeLongueur(n);
      const svg = svgDe(qrCodeSvg(texte));
      const modules = symboleQr(texte).modules;
      const taille = modules.length + 8;
      expect(svg).toContain(`<rect width="${taille}" height="${taille}" fill="#FFFFFF"/>`);
      const trace = /<path d="([^"]*)" fill="#111318"\/>/.exec(svg)?.[1];
      expect(trace).toBeDefined();
      const carres = trace!.split('z').filter(Boolean);
      const attendus = modules.flatMap((ligne, l) =>
        ligne.flatMap((sombre, c) => (sombre ? [`M ${c + 4},${l + 4} h1v1h-1`] : [])),
      );
      expect(carres).toEqual(attendus);
      for (const carre of carres) {
        const [x, y] = /^M (\d+),(\d+) /.exec(carre)!.slice(1).map(Number);
        for (const coordonnee of [x!, y!]) {
          expect(coordonnee).toBeGreaterThanOrEqual(4);
          expect(coordonnee).toBeLessThan(taille - 4);
        }
      }
    },
  );
});

// An independent reader: the SVG rasterised by librsvg, then decoded by zbar.
describe('decoding by zbar', () => {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-qr-'));
  afterAll(() => rmSync(dossier, { recursive: true, force: true }));
  let compte = 0;

  function decoder(texte: string): string {
    const n = symboleQr(texte).modules.length + 8;
    const base = join(dossier, `qr-${compte++}`);
    // 6 pixels per module: module edges fall on pixel edges, no blur between modules.
    writeFileSync(`${base}.svg`, svgDe(qrCodeSvg(texte, 6 * n)));
    execFileSync('rsvg-convert', ['-f', 'png', '-o', `${base}.png`, `${base}.svg`]);
    const lu = execFileSync('zbarimg', ['--raw', '-q', `${base}.png`], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    return lu.replace(/\n$/, '');
  }

  // For every version, its first and its last size: the most padding, then none at all.
  const longueurs = CAPACITES.flatMap((capacite, i) => [i === 0 ? 1 : CAPACITES[i - 1]! + 1, capacite]);

  it.each(longueurs.map((n) => [n, symboleQr(texteDeLongueur(n)).version]))('reads back a text of %i bytes (version %i)', (n) => {
    const texte = texteDeLongueur(n);
    expect(decoder(texte)).toBe(texte);
  });

  it.each([
    ...LIENS.map((lien) => [`the join link ${lien}`, lien]),
    ['a French text with accents and an emoji', 'Équipe « Licence 3 » : réunion à 18 h, café ☕ et révisions 😀'],
    ['non-ASCII text in version 7 (version information)', TEXTE_V7_NON_ASCII],
  ])('reads back %s', (_cas, texte) => {
    expect(decoder(texte)).toBe(texte);
  });

  it('reads back only the first 192 bytes of a longer text', () => {
    const texte = texteDeLongueur(250);
    expect(decoder(texte)).toBe(texte.slice(0, 192));
  });
});
