import { describe, expect, it } from 'vitest';
import { definirMembre, membrePropre } from './objet';
import { CLES_HOSTILES } from './outils-test-cles';

describe('a plain object used as a table keyed by stored texts', () => {
  it.each(CLES_HOSTILES)('"%s": nothing inherited is read, and a member written is the object’s own', (cle) => {
    const table: Record<string, number> = { active: 0 };
    expect(membrePropre(table, cle)).toBeUndefined();

    definirMembre(table, cle, 7);
    expect(membrePropre(table, cle)).toBe(7);
    expect(Object.getPrototypeOf(table)).toBe(Object.prototype);
    expect(JSON.parse(JSON.stringify(table))).toEqual(JSON.parse(`{"active":0,"${cle}":7}`));
  });

  it('reads own members, and nothing for a key that is not text', () => {
    const table = { active: 0, annulee: 2 };
    expect([membrePropre(table, 'active'), membrePropre(table, 'annulee'), membrePropre(table, 'consommee')]).toEqual([
      0,
      2,
      undefined,
    ]);
    expect([membrePropre(table, 0), membrePropre(table, null), membrePropre(table, { toString: () => 'active' })]).toEqual([
      undefined,
      undefined,
      undefined,
    ]);
  });
});
