import { describe, expect, it } from 'vitest';
import { decoderOctets } from './csv-decodage';

const TEXTE = 'Intitulé matière;Coût polycopiés\r\nÉconomie générale — Œuvres;8 500 €';
const utf8 = (texte: string) => new TextEncoder().encode(texte);

// What a French spreadsheet saves: one byte per character, "€" at 0x80, "Œ" at 0x8C,
// "—" at 0x97 (a typed text's own code points elsewhere, all below 0x100).
const ENCODAGE_1252: Record<string, number> = { '€': 0x80, Œ: 0x8c, '—': 0x97 };
const windows1252 = (texte: string) =>
  Uint8Array.from([...texte], (c) => ENCODAGE_1252[c] ?? (c.charCodeAt(0) < 0x100 ? c.charCodeAt(0) : 0x3f));

describe('le décodage d’un fichier importé', () => {
  it('lit l’UTF-8 valide tel quel, avec ou sans marque d’ordre (qui disparaît)', () => {
    expect(decoderOctets(utf8(TEXTE))).toEqual({ texte: TEXTE, encodage: 'utf-8' });
    expect(decoderOctets(utf8('\ufeff' + TEXTE))).toEqual({ texte: TEXTE, encodage: 'utf-8' });
    expect(decoderOctets(utf8('Code UE;Crédits UE'))).toEqual({ texte: 'Code UE;Crédits UE', encodage: 'utf-8' });
    expect(decoderOctets(new Uint8Array())).toEqual({ texte: '', encodage: 'utf-8' });
  });

  it('lit en Windows-1252 des octets qui ne sont pas de l’UTF-8, accents compris', () => {
    expect(decoderOctets(windows1252(TEXTE))).toEqual({ texte: TEXTE, encodage: 'windows-1252' });
    // a lone lead byte at the very end is not UTF-8 either
    expect(decoderOctets(windows1252('Niveau Â'))).toEqual({ texte: 'Niveau Â', encodage: 'windows-1252' });
  });

  it('un fichier marqué UTF-8 reste de l’UTF-8 malgré un octet abîmé', () => {
    const octets = Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8('Intitulé'), 0xe9, ...utf8(';Coût')]);
    expect(decoderOctets(octets)).toEqual({ texte: 'Intitulé\ufffd;Coût', encodage: 'utf-8' });
  });

  it('lit l’UTF-16 marqué de sa marque d’ordre', () => {
    const le = new Uint8Array(2 + TEXTE.length * 2);
    le.set([0xff, 0xfe]);
    const vue = new DataView(le.buffer);
    [...TEXTE].forEach((_c, i) => vue.setUint16(2 + i * 2, TEXTE.charCodeAt(i), true));
    expect(decoderOctets(le)).toEqual({ texte: TEXTE, encodage: 'utf-16le' });
    const be = Uint8Array.from(le, (_o, i) => le[i ^ 1]!);
    expect(decoderOctets(be)).toEqual({ texte: TEXTE, encodage: 'utf-16be' });
  });

  it('décode de même un fichier plus grand qu’une tranche', () => {
    const long = `${'é'.repeat(700_000)}\r\n`;
    expect(decoderOctets(utf8(long)).texte).toBe(long);
    expect(decoderOctets(windows1252(long))).toEqual({ texte: long, encodage: 'windows-1252' });
  });
});
