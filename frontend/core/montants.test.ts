import { describe, expect, it } from 'vitest';
import { enNombre, formaterMontant } from './montants';

describe('formaterMontant', () => {
  it.each<[unknown, string | undefined, string]>([
    [1234567, undefined, '1\u00a0234\u00a0567 FCFA'],
    [1234567.5, undefined, '1\u00a0234\u00a0568 FCFA'],
    [2.5, undefined, '3 FCFA'],
    [-2.5, undefined, '-2 FCFA'],
    [-2.6, undefined, '-3 FCFA'],
    [-0.4, undefined, '0 FCFA'],
    [-1234, undefined, '-1\u00a0234 FCFA'],
    [999, 'CDF', '999 CDF'],
    [1000, 'CDF', '1\u00a0000 CDF'],
    ['75000', undefined, '75\u00a0000 FCFA'],
    ['abc', undefined, '0 FCFA'],
    ['', undefined, '0 FCFA'],
    [null, undefined, '0 FCFA'],
    [undefined, undefined, '0 FCFA'],
    [Number.NaN, undefined, '0 FCFA'],
    [Number.POSITIVE_INFINITY, undefined, '0 FCFA'],
    [{}, undefined, '0 FCFA'],
    [1e21, undefined, `1${'\u00a0000'.repeat(7)} FCFA`],
  ])('formats %j (currency %s) as %j', (valeur, devise, attendu) => {
    expect(formaterMontant(valeur, devise)).toBe(attendu);
  });
});

describe('enNombre', () => {
  it.each<[unknown, number]>([
    [12, 12],
    [' 8.5 ', 8.5],
    ['', 0],
    ['12 000', 0],
    [true, 0],
    [null, 0],
    [Number.NaN, 0],
  ])('reads %j as %d', (valeur, attendu) => {
    expect(enNombre(valeur)).toBe(attendu);
  });
});
