import { createHash } from 'node:crypto';
import 'fake-indexeddb/auto';
import { describe, expect, it } from 'vitest';
import {
  HASH_INITIAL,
  empreinte,
  horodatageSuivant,
  ordreChaine,
  texteEmpreinte,
  verifierChaine,
  type EntreeJournal,
} from './journal-chaine';

function chaine(details: string[]): EntreeJournal[] {
  let precedent = HASH_INITIAL;
  return details.map((d, i) => {
    const entree = {
      id: `id-${i}`,
      horodatage: new Date(Date.UTC(2026, 10, 20, 9, 0, 0, i)).toISOString(),
      utilisateur: 'proprietaire',
      action: 'CREATION',
      cible: `unites_enseignement:${i}`,
      details: d,
      hash_precedent: precedent,
    };
    precedent = empreinte(texteEmpreinte(entree));
    return { ...entree, hash_courant: precedent };
  });
}

describe('digest input', () => {
  it('joins the six values with bars, numbers as their digits', () => {
    expect(
      texteEmpreinte({
        hash_precedent: 'p',
        horodatage: '2026-11-20T09:15:02.123Z',
        utilisateur: 'admin',
        action: 'SUPPRESSION_GROUPEE',
        cible: 'budget_etudiant',
        details: 12,
        id: 'not part of it',
      }),
    ).toBe('p|2026-11-20T09:15:02.123Z|admin|SUPPRESSION_GROUPEE|budget_etudiant|12');
  });

  it('hashes the UTF-8 bytes as 64 lower-case hex characters', () => {
    const texte = `${HASH_INITIAL}|2026-11-20T09:15:02.123Z|élève|MAJ_PARAMETRES|structure|Université Marien — Œuvres`;
    expect(empreinte(texte)).toBe(createHash('sha256').update(texte, 'utf8').digest('hex'));
    expect(empreinte('abc')).toBe('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
  });
});

describe('horodatageSuivant', () => {
  const t = Date.UTC(2026, 10, 20, 9, 0, 0, 500);
  it.each<[string, number, unknown, string]>([
    ['now when the clock is past the last entry', t, '2026-11-20T09:00:00.100Z', '2026-11-20T09:00:00.500Z'],
    ['1 ms later within the same millisecond', t, '2026-11-20T09:00:00.500Z', '2026-11-20T09:00:00.501Z'],
    ['1 ms after the last entry when the clock went back', t, '2026-11-20T10:00:00.000Z', '2026-11-20T10:00:00.001Z'],
    ['now for the first entry', t, undefined, '2026-11-20T09:00:00.500Z'],
    ['now after an unreadable instant', t, 'hier', '2026-11-20T09:00:00.500Z'],
  ])('gives %s', (_cas, maintenant, dernier, attendu) => {
    expect(horodatageSuivant(maintenant, dernier)).toBe(attendu);
  });
});

describe('verifierChaine', () => {
  it('finds an empty or a sound chain intact', () => {
    expect(verifierChaine([])).toEqual({ intact: true, total: 0 });
    expect(verifierChaine(chaine(['a', 'b', 'c']))).toEqual({ intact: true, total: 3 });
  });

  it.each<[string, (e: EntreeJournal[]) => unknown[], number]>([
    ['an altered details', (e) => e.with(1, { ...e[1]!, details: 'version=9' }), 1],
    ['an altered user of the first entry', (e) => e.with(0, { ...e[0]!, utilisateur: 'x' }), 0],
    ['a removed middle entry', (e) => e.toSpliced(1, 1), 1],
    ['an inserted entry', (e) => e.toSpliced(1, 0, chaine(['z'])[0]!), 1],
    ['an entry that is not an object', (e) => e.with(2, null as unknown as EntreeJournal), 2],
    ['a swapped pair', (e) => [e[0], e[2], e[1], e[3]], 1],
  ])('stops at the first failing position after %s', (_cas, alterer, index) => {
    const alteree = alterer(chaine(['a', 'b', 'c', 'd']));
    expect(verifierChaine(alteree)).toEqual({ intact: false, total: alteree.length, anomalieIndex: index });
  });
});

describe('ordreChaine', () => {
  it('orders by horodatage then id, IndexedDB key order, leaving out entries outside the index', () => {
    const entrees = [
      { id: 'b', horodatage: '2026-11-20T09:00:00.001Z' },
      { id: 'c', horodatage: '2026-11-20T09:00:00.000Z' },
      { id: 'a', horodatage: '2026-11-20T09:00:00.001Z' },
      { id: 'n', horodatage: 5 },
      { id: 'x' },
      { id: 'y', horodatage: true },
      null,
    ];
    expect(ordreChaine(entrees, (a, b) => indexedDB.cmp(a, b)).map((e) => e.id)).toEqual(['n', 'c', 'a', 'b']);
  });
});
