import { describe, expect, it } from 'vitest';
import { fusionnerListes, normaliserTombstones, retirerTombstone, type Tombstone } from './tombstones-liste';

const m = (table: string, id: string, deleted_at = 't0', deleted_by = 'admin'): Tombstone => ({
  table,
  id,
  deleted_at,
  deleted_by,
});

describe('normaliserTombstones', () => {
  it.each<[string, unknown]>([
    ['missing', undefined],
    ['an object', { table: 'x', id: '1' }],
    ['a text', '[]'],
    ['null', null],
  ])('reads a %s value as an empty list', (_cas, valeur) => {
    expect(normaliserTombstones(valeur)).toEqual([]);
  });

  it('drops elements that are not markers', () => {
    expect(normaliserTombstones([m('a', '1'), null, 'x', ['a', '2'], 3, m('a', '3')])).toEqual([m('a', '1'), m('a', '3')]);
  });
});

describe('fusionnerListes', () => {
  it('replaces a marker of the same pair in place and appends new pairs', () => {
    const stockees = [m('a', '1'), m('b', '1'), m('a', '2')];
    expect(fusionnerListes(stockees, [m('b', '1', 't9', 'collab'), m('a', '3')])).toEqual([
      m('a', '1'),
      m('b', '1', 't9', 'collab'),
      m('a', '2'),
      m('a', '3'),
    ]);
  });

  it('keeps a table and id apart: the same id in two tables is two markers', () => {
    expect(fusionnerListes([m('a', '1')], [m('b', '1')])).toHaveLength(2);
  });

  it('keeps only the most recent markers beyond the limit', () => {
    const stockees = Array.from({ length: 5 }, (_, i) => m('a', String(i)));
    expect(fusionnerListes(stockees, [m('a', '5'), m('a', '0', 't1')], 4).map((t) => t.id)).toEqual(['2', '3', '4', '5']);
  });
});

describe('retirerTombstone', () => {
  it("removes the pair's marker or says there was none", () => {
    const liste = [m('a', '1'), m('b', '1')];
    expect(retirerTombstone(liste, 'b', '1')).toEqual([m('a', '1')]);
    expect(retirerTombstone(liste, 'a', '2')).toBeNull();
  });
});
