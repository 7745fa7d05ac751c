import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { colonnesEtroites } from '../core/catalogue/presentation';
import { colonnesSouples, largeursEtroites, type Mesure } from './largeurs-etroites';
import { totauxEtroits } from './regles-liste';

// 7 px a character, 8 for the digit 8: the widest digit must size the dates.
const mesurer: Mesure = (texte) => [...texte].reduce((l, c) => l + (c === '8' ? 8 : 7), 0);
const module = (id: string) => moduleParId(id)!;

describe('largeursEtroites', () => {
  it('shares what is left among the text columns after the first, else gives it to the first', () => {
    const souples = Object.fromEntries(
      ['module1', 'module2', 'module4', 'module5'].map((id) => [id, colonnesSouples(colonnesEtroites(module(id)))]),
    );
    // teaching units: code, title, cost; timetable: reference, date, UE code; fees: reference, date, amount
    expect(souples).toEqual({ module1: [1], module2: [2], module4: [0], module5: [2] });
    // exams: reference, date and mark: the reference takes what is left
    expect(colonnesSouples(colonnesEtroites(module('module3')))).toEqual([0]);
  });

  it('sizes a date by its widest digits, an amount by the widest of its values and total, the first column by its codes', () => {
    const frais = module('module4');
    const colonnes = colonnesEtroites(frais);
    const fiches = [
      { reference_dossier: 'ADM-1', date_echeance: '01/01/2026', montant_attendu: 35000, est_exemple: true },
      { reference_dossier: 'ADM-2', date_echeance: '02/01/2026', montant_attendu: -1200000 },
    ];
    const totaux = totauxEtroits(colonnes, fiches, 'FCFA');
    const [reference, date, montant] = largeursEtroites(colonnes, fiches, 'FCFA', totaux, mesurer);
    expect(reference).toBeNull(); // the fees' reference takes what is left
    expect(date).toBe(10 * 8 - 2 * 8 + 2 * 7 + 7); // "88/88/8888": eight 8s and two slashes, plus the margins
    // the negative value outgrows the total
    expect(montant).toBe(Math.ceil(mesurer('-1 200 000 FCFA'.replace(/ /g, '\u00a0')) + 7));

    const planning = module('module2');
    const sansExemple = largeursEtroites(colonnesEtroites(planning), [{ code_seance: 'TD-12345' }], 'FCFA', null, mesurer);
    const avecExemple = largeursEtroites(
      colonnesEtroites(planning),
      [{ code_seance: 'TD-12345', est_exemple: true }],
      'FCFA',
      null,
      mesurer,
    );
    expect(sansExemple[0]).toBe(8 * 7 + 7);
    expect(avecExemple[0]!).toBeGreaterThan(sansExemple[0]!); // room for the "EX" badge
    const long = largeursEtroites(colonnesEtroites(planning), [{ code_seance: 'X'.repeat(80) }], 'FCFA', null, mesurer);
    expect(long[0]).toBe(150 + 7); // a very long code is cut rather than squeezing the others
  });

  it('sizes a mark by its widest value, its heading and the sort button under a finger', () => {
    const colonnes = colonnesEtroites(module('module3'));
    const largeurNote = (notes: unknown[]) =>
      largeursEtroites(
        colonnes,
        notes.map((n) => ({ note_obtenue: n })),
        'FCFA',
        null,
        mesurer,
      )[2];
    // never narrower than the sort button a finger taps (44 px)
    expect(largeurNote([1, 8])).toBe(44 + 7);
    expect(largeurNote([14.25, 8])).toBe(44 + 7);
    expect(largeurNote([1, 1234567.25])).toBe(mesurer('1234567.25') + 7);
  });
});
