// QR code of the team screen: the join link of an invitation drawn as an SVG data URL, so
// that a telephone's camera opens it. Written here rather than taken from a library because
// the page must work offline and only needs a small fixed subset of ISO/IEC 18004: byte
// mode, error-correction level L, versions 1 to 8 and always mask pattern 000. Without
// mask scoring the code is not the "best" one a reader could get, but every conforming
// reader decodes it, and a few dozen bytes of link fit in version 3 or 4.

interface VersionQr {
  /** Side of the square in modules: 17 + 4 × version. */
  cote: number;
  /** Data codewords of the whole symbol (all blocks together) at level L. */
  motsDonnees: number;
  motsCorrectionParBloc: number;
  /** Blocks of equal length: for versions 1 to 8 at level L the standard never mixes two lengths. */
  blocs: number;
  centresAlignement: readonly number[];
}

// ISO/IEC 18004 at level L; index 0 is version 1.
const VERSIONS: readonly VersionQr[] = [
  { cote: 21, motsDonnees: 19, motsCorrectionParBloc: 7, blocs: 1, centresAlignement: [] },
  { cote: 25, motsDonnees: 34, motsCorrectionParBloc: 10, blocs: 1, centresAlignement: [6, 18] },
  { cote: 29, motsDonnees: 55, motsCorrectionParBloc: 15, blocs: 1, centresAlignement: [6, 22] },
  { cote: 33, motsDonnees: 80, motsCorrectionParBloc: 20, blocs: 1, centresAlignement: [6, 26] },
  { cote: 37, motsDonnees: 108, motsCorrectionParBloc: 26, blocs: 1, centresAlignement: [6, 30] },
  { cote: 41, motsDonnees: 136, motsCorrectionParBloc: 18, blocs: 2, centresAlignement: [6, 34] },
  { cote: 45, motsDonnees: 156, motsCorrectionParBloc: 20, blocs: 2, centresAlignement: [6, 22, 38] },
  { cote: 49, motsDonnees: 194, motsCorrectionParBloc: 24, blocs: 2, centresAlignement: [6, 24, 42] },
];

/** Mode indicator (4 bits) + byte count (8 bits) + terminator (4 bits): two codewords beside the bytes. */
const SURCOUT_OCTETS = 2;
/** What version 8 holds; a longer text is cut rather than refused, the caller has no error path. */
export const OCTETS_MAX_QR = VERSIONS[VERSIONS.length - 1]!.motsDonnees - SURCOUT_OCTETS;

/** Level L with mask 000, BCH-protected and XOR-masked with 0x5412 as the standard prescribes. */
const MOT_FORMAT = 0x77c4;
/** 18-bit version words (6 bits of version + 12 of BCH); only versions 7 and up carry one. */
const MOTS_VERSION: Readonly<Record<number, number>> = { 7: 0x07c94, 8: 0x085bc };

const MARGE_MODULES = 4;
const COULEUR_FOND = '#FFFFFF';
const COULEUR_MODULES = '#111318';

// GF(256) on x^8 + x^4 + x^3 + x^2 + 1 (0x11D) with generator 2. The exponent table holds
// the 255 powers twice over, so that exp[log a + log b] never needs a modulo.
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255]!;
}

function multiplier(a: number, b: number): number {
  // 0 has no logarithm (LOG[0] is a meaningless 0), hence the explicit case.
  return a === 0 || b === 0 ? 0 : EXP[LOG[a]! + LOG[b]!]!;
}

/** (x − α^0)(x − α^1)…(x − α^(k−1)), coefficients from the highest degree (always 1) down. */
function polynomeGenerateur(k: number): Uint8Array {
  let g = Uint8Array.of(1);
  for (let i = 0; i < k; i++) {
    // In GF(2^8) subtraction is XOR, so multiplying by (x − α^i) is g·x + α^i·g.
    const suivant = new Uint8Array(g.length + 1);
    for (let j = 0; j < g.length; j++) {
      suivant[j]! ^= g[j]!;
      suivant[j + 1]! ^= multiplier(g[j]!, EXP[i]!);
    }
    g = suivant;
  }
  return g;
}

/** Remainder of bloc(x)·x^k divided by the generator: the block's k error-correction codewords. */
function correctionErreurs(bloc: Uint8Array, k: number): Uint8Array {
  const generateur = polynomeGenerateur(k);
  const reste = new Uint8Array(k);
  // Long division one data codeword at a time, the remainder kept in a k-byte register.
  for (const mot of bloc) {
    const facteur = mot ^ reste[0]!;
    reste.copyWithin(0, 1);
    reste[k - 1] = 0;
    for (let j = 0; j < k; j++) reste[j]! ^= multiplier(generateur[j + 1]!, facteur);
  }
  return reste;
}

/** Data codewords: mode, count, bytes, terminator, padding to a byte, then pad codewords. */
function motsDeDonnees(octets: Uint8Array, capacite: number): Uint8Array {
  const bits: number[] = [];
  const ajouter = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i--) bits.push((valeur >>> i) & 1);
  };
  ajouter(0b0100, 4);
  ajouter(octets.length, 8);
  for (const octet of octets) ajouter(octet, 8);
  // The terminator may be shortened (or left out) when the symbol is exactly full.
  for (let i = 0; i < 4 && bits.length < capacite * 8; i++) bits.push(0);
  while (bits.length % 8 !== 0) bits.push(0);

  const mots = new Uint8Array(capacite);
  let n = 0;
  for (; n * 8 < bits.length; n++) {
    let mot = 0;
    for (let b = 0; b < 8; b++) mot = (mot << 1) | bits[n * 8 + b]!;
    mots[n] = mot;
  }
  // The standard's pad codewords fill the capacity; a reader stops at the terminator and never reads them as text.
  for (let i = 0; n < capacite; n++, i++) mots[n] = i % 2 === 0 ? 0xec : 0x11;
  return mots;
}

/** Data then error correction, each interleaved across blocks so a local smudge spreads over them. */
function sequenceFinale(donnees: Uint8Array, version: VersionQr): Uint8Array {
  const longueurBloc = version.motsDonnees / version.blocs;
  const blocs = Array.from({ length: version.blocs }, (_, b) => donnees.subarray(b * longueurBloc, (b + 1) * longueurBloc));
  const corrections = blocs.map((bloc) => correctionErreurs(bloc, version.motsCorrectionParBloc));
  const sequence: number[] = [];
  for (const groupe of [blocs, corrections]) {
    const longueur = groupe[0]!.length;
    for (let i = 0; i < longueur; i++) for (const bloc of groupe) sequence.push(bloc[i]!);
  }
  return Uint8Array.from(sequence);
}

/** Modules are dark (true), light (false) or not yet set (null) while the symbol is built. */
class Matrice {
  readonly modules: (boolean | null)[][];
  /** Function patterns and format/version areas: never receive data, never masked. */
  readonly reserve: boolean[][];

  constructor(readonly cote: number) {
    this.modules = Array.from({ length: cote }, () => Array<boolean | null>(cote).fill(null));
    this.reserve = Array.from({ length: cote }, () => Array<boolean>(cote).fill(false));
  }

  dedans(ligne: number, colonne: number): boolean {
    return ligne >= 0 && ligne < this.cote && colonne >= 0 && colonne < this.cote;
  }

  fixer(ligne: number, colonne: number, sombre: boolean): void {
    this.modules[ligne]![colonne] = sombre;
    this.reserve[ligne]![colonne] = true;
  }
}

function placerMotifsFonction(m: Matrice, version: VersionQr, numero: number): void {
  const cote = m.cote;

  // Finders and their one-module light separators: rings at Chebyshev distance 0–1 and 3
  // from the centre are dark, 2 (inner ring) and 4 (separator) are light.
  for (const [ligne0, colonne0] of [
    [0, 0],
    [0, cote - 7],
    [cote - 7, 0],
  ] as const) {
    for (let dl = -1; dl <= 7; dl++) {
      for (let dc = -1; dc <= 7; dc++) {
        if (!m.dedans(ligne0 + dl, colonne0 + dc)) continue;
        const distance = Math.max(Math.abs(dl - 3), Math.abs(dc - 3));
        m.fixer(ligne0 + dl, colonne0 + dc, distance !== 2 && distance !== 4);
      }
    }
  }

  for (let i = 8; i <= cote - 9; i++) {
    m.fixer(6, i, i % 2 === 0);
    m.fixer(i, 6, i % 2 === 0);
  }

  // Every pair of centres, except the three that would sit on a finder.
  const surUnViseur = (l: number, c: number) => (l === 6 && (c === 6 || c === cote - 7)) || (l === cote - 7 && c === 6);
  for (const l of version.centresAlignement) {
    for (const c of version.centresAlignement) {
      if (surUnViseur(l, c)) continue;
      for (let dl = -2; dl <= 2; dl++) {
        for (let dc = -2; dc <= 2; dc++) m.fixer(l + dl, c + dc, Math.max(Math.abs(dl), Math.abs(dc)) !== 1);
      }
    }
  }

  // The format areas are only reserved here (their bits go in last). Reserving must not
  // clear a value: the dark module below lies in the second copy's column-8 range.
  const reserver = (l: number, c: number) => {
    m.reserve[l]![c] = true;
  };
  for (let i = 0; i <= 8; i++) {
    if (i === 6) continue;
    reserver(8, i);
    reserver(i, 8);
  }
  for (let i = cote - 8; i < cote; i++) {
    reserver(8, i);
    reserver(i, 8);
  }

  m.fixer(cote - 8, 8, true);

  const motVersion = MOTS_VERSION[numero];
  if (motVersion !== undefined) {
    for (let i = 0; i < 18; i++) {
      const sombre = ((motVersion >>> i) & 1) === 1;
      m.fixer(Math.floor(i / 3), cote - 11 + (i % 3), sombre);
      m.fixer(cote - 11 + (i % 3), Math.floor(i / 3), sombre);
    }
  }
}

/** Zigzag of two-module columns from the bottom-right corner, mask 000 applied as each bit lands. */
function placerDonnees(m: Matrice, sequence: Uint8Array): void {
  const cote = m.cote;
  const totalBits = sequence.length * 8;
  let indice = 0;
  let versLeHaut = true;
  for (let droite = cote - 1; droite >= 1; droite -= 2) {
    // Column 6 is the vertical timing pattern: the walk steps over it as a whole.
    if (droite === 6) droite = 5;
    for (let pas = 0; pas < cote; pas++) {
      const ligne = versLeHaut ? cote - 1 - pas : pas;
      for (const colonne of [droite, droite - 1]) {
        if (m.reserve[ligne]![colonne]) continue;
        // Past the sequence (the remainder bits of some versions) the module is a 0, masked like any other.
        const bit = indice < totalBits && ((sequence[indice >>> 3]! >>> (7 - (indice & 7))) & 1) === 1;
        indice++;
        m.modules[ligne]![colonne] = (ligne + colonne) % 2 === 0 ? !bit : bit;
      }
    }
    versLeHaut = !versLeHaut;
  }
}

function placerFormat(m: Matrice): void {
  const cote = m.cote;
  const bit = (i: number) => ((MOT_FORMAT >>> i) & 1) === 1;
  for (let i = 0; i < 15; i++) {
    // First copy, around the top-left finder (skipping the timing patterns on row and column 6).
    if (i <= 5) m.fixer(i, 8, bit(i));
    else if (i === 6) m.fixer(7, 8, bit(i));
    else if (i === 7) m.fixer(8, 8, bit(i));
    else if (i === 8) m.fixer(8, 7, bit(i));
    else m.fixer(8, 14 - i, bit(i));
    // Second copy, split between the top-right and bottom-left finders.
    if (i <= 7) m.fixer(8, cote - 1 - i, bit(i));
    else m.fixer(cote - 15 + i, 8, bit(i));
  }
}

export interface SymboleQr {
  /** 1 to 8. */
  version: number;
  /** Row by row, true for a dark module; without the quiet zone. */
  modules: boolean[][];
}

/** The symbol for a text: its version and its modules (what the SVG draws). */
export function symboleQr(texte: string): SymboleQr {
  const tousOctets = new TextEncoder().encode(texte);
  // Cut on a byte count, as the size limit is one: a cut through a multi-byte character leaves its first bytes.
  const octets = tousOctets.subarray(0, OCTETS_MAX_QR);
  const indice = VERSIONS.findIndex((v) => v.motsDonnees >= octets.length + SURCOUT_OCTETS);
  const version = VERSIONS[indice]!;
  const numero = indice + 1;

  const m = new Matrice(version.cote);
  placerMotifsFonction(m, version, numero);
  placerDonnees(m, sequenceFinale(motsDeDonnees(octets, version.motsDonnees), version));
  placerFormat(m);
  return { version: numero, modules: m.modules.map((ligne) => ligne.map((module) => module === true)) };
}

/** The QR code of a text as an SVG data URL for an image element, `taillePx` pixels square. */
export function qrCodeSvg(texte: string, taillePx = 220): string {
  const { modules } = symboleQr(texte);
  const n = modules.length + 2 * MARGE_MODULES;
  let trace = '';
  modules.forEach((ligne, l) =>
    ligne.forEach((sombre, c) => {
      if (sombre) trace += `M ${c + MARGE_MODULES},${l + MARGE_MODULES} h1v1h-1z`;
    }),
  );
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taillePx}" height="${taillePx}" viewBox="0 0 ${n} ${n}">` +
    `<rect width="${n}" height="${n}" fill="${COULEUR_FOND}"/>` +
    `<path d="${trace}" fill="${COULEUR_MODULES}"/>` +
    `</svg>`;
  return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
}
