// Colours as the PDF writer prints them. The writer turns "#94A3B8" into components
// c / 255 and prints every digit of each ("0.5803921568627451 0.6392156862745098 …"),
// once per line, cell tint and piece of text: on a statement of a thousand rows those
// digits made up a third of the page streams, all of it to compress. Given as an
// [r, g, b] triple whose parts divide by 255 to at most four decimals instead, a colour
// prints in a few characters and stays the same 8-bit colour.

import type { TDocumentDefinitions } from 'pdfmake/interfaces';

/** The engine's triple (0 to 255) for one 8-bit component, short once divided by 255. */
export function composanteCourte(c: number): number {
  for (let decimales = 1; decimales <= 4; decimales++) {
    const facteur = 10 ** decimales;
    const valeur = (Math.round((c / 255) * facteur) / facteur) * 255;
    const ecrit = valeur / 255;
    if (Math.round(ecrit * 255) === c && String(ecrit).length <= decimales + 2) return valeur;
  }
  return c;
}

const HEXA = /^#([0-9a-f]{6})$/i;
const triples = new Map<string, number[]>();

function tripleCourt(hexa: string): number[] | undefined {
  const trouve = HEXA.exec(hexa);
  if (!trouve) return undefined;
  let triple = triples.get(hexa);
  if (!triple) {
    const n = parseInt(trouve[1]!, 16);
    triple = [n >> 16, (n >> 8) & 0xff, n & 0xff].map(composanteCourte);
    triples.set(hexa, triple);
  }
  return triple;
}

// "color", "fillColor", "lineColor", "hLineColor", "borderColor"…
const estCleCouleur = (cle: string) => cle === 'color' || cle.endsWith('Color');

function raccourcir(valeur: unknown, cle: string): unknown {
  if (typeof valeur === 'string') return estCleCouleur(cle) ? (tripleCourt(valeur) ?? valeur) : valeur;
  // a layout rule or a page footer: what it returns is read the same way
  if (typeof valeur === 'function') {
    const fonction = valeur as (...args: unknown[]) => unknown;
    return (...args: unknown[]) => raccourcir(fonction(...args), cle);
  }
  if (Array.isArray(valeur)) return valeur.map((element) => raccourcir(element, cle));
  if (valeur === null || typeof valeur !== 'object') return valeur;
  // only the definition's own records: a date or the bytes of an image go through untouched
  const prototype = Object.getPrototypeOf(valeur) as unknown;
  if (prototype !== Object.prototype && prototype !== null) return valeur;
  const copie: Record<string, unknown> = {};
  for (const [nom, membre] of Object.entries(valeur)) copie[nom] = raccourcir(membre, nom);
  return copie;
}

/**
 * A copy of the definition whose "#RRGGBB" colours are short triples (the engine takes a
 * triple wherever a colour goes, though its types name strings only). Other texts, a
 * text that looks like a colour included, stay as they are.
 */
export function couleursCourtes(definition: TDocumentDefinitions): TDocumentDefinitions {
  return raccourcir(definition, '') as TDocumentDefinitions;
}
