import { beforeEach, describe, expect, it } from 'vitest';
import { CLE_TOMBSTONES, STORE_META } from './base';
import { enregistrerFiche } from './fiches';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { appliquerTombstones, fusionnerTombstones, lireTombstones } from './tombstones';
import type { Tombstone } from './tombstones-liste';

const UE = 'unites_enseignement';
const m = (table: string, id: string, deleted_by = 'distant'): Tombstone => ({
  table,
  id,
  deleted_at: '2026-11-20T09:00:00.000Z',
  deleted_by,
});

beforeEach(baseNeuve);

describe('lireTombstones', () => {
  it.each<[string, unknown]>([
    ['absent', undefined],
    ['not a list', 'corrompu'],
    ['an object', { 0: m(UE, 'a') }],
  ])('reads an empty list when the entry is %s', async (_cas, valeur) => {
    if (valeur !== undefined) await ecrireBrut(STORE_META, { cle: CLE_TOMBSTONES, valeur });
    expect(await lireTombstones()).toEqual([]);
  });
});

describe('fusionnerTombstones', () => {
  it('stores and returns the merged list', async () => {
    await ecrireBrut(STORE_META, { cle: CLE_TOMBSTONES, valeur: [m(UE, 'a'), m(UE, 'b')] });
    const liste = await fusionnerTombstones([m(UE, 'a', 'autre'), m('budget_etudiant', 'a')]);
    expect(liste).toEqual([m(UE, 'a', 'autre'), m(UE, 'b'), m('budget_etudiant', 'a')]);
    expect(await tombstonesStockes()).toEqual(liste);
  });
});

describe('appliquerTombstones', () => {
  it('deletes the named records, keeps every marker and journals the count', async () => {
    const a = await enregistrerFiche(UE, { id: 'a' }, 'admin');
    await enregistrerFiche(UE, { id: 'garde' }, 'admin');
    const marqueurs = [m(UE, a.id), m(UE, 'absente'), m('inconnue', 'garde'), m(UE, ''), m(UE, a.id)];
    expect(await appliquerTombstones(marqueurs, 'admin')).toBe(1);
    expect((await contenuStore(UE)).map((f) => f.id)).toEqual(['garde']);
    expect(await tombstonesStockes()).toEqual([m(UE, 'a'), m(UE, 'absente'), m('inconnue', 'garde'), m(UE, '')]);
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=1',
      utilisateur: 'admin',
    });
  });

  it('adds the markers but journals nothing when no record was present', async () => {
    expect(await appliquerTombstones([m(UE, 'absente')], 'admin')).toBe(0);
    expect(await tombstonesStockes()).toEqual([m(UE, 'absente')]);
    expect(await journalEnOrdre()).toEqual([]);
  });

  it('does nothing for an empty list', async () => {
    expect(await appliquerTombstones([], 'admin')).toBe(0);
    expect(await tombstonesStockes()).toBeUndefined();
  });
});
