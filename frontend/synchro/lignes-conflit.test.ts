import { describe, expect, it } from 'vitest';
import { CLES_HOSTILES } from '../core/outils-test-cles';
import { lignesConflit } from './ModaleConflitsSync';
import { textesConflits as T } from './textes';

describe('the conflict window’s field table', () => {
  it.each(CLES_HOSTILES)('a field "%s" only the other version has reads as empty on this side', (cle) => {
    const distant: Record<string, unknown> = JSON.parse(`{"id":"u1","code_ue":"UE-1","${cle}":"reçu"}`);
    const lignes = lignesConflit({
      table: 'unites_enseignement',
      id: 'u1',
      local: { id: 'u1', code_ue: 'UE-1' },
      distant,
      source: 'paquet',
    });
    expect(lignes.map(({ cle: c, local, distant: d, differente }) => [c, local, d, differente])).toEqual([
      ['code_ue', 'UE-1', 'UE-1', false],
      [cle, T.vide, 'reçu', true],
    ]);
  });
});
