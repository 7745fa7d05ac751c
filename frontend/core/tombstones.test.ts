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
    // written before the deletions the markers record
    const avant = { modifie_le: '2026-11-19T09:00:00.000Z' };
    await ecrireBrut(UE, { id: 'a', ...avant });
    await ecrireBrut(UE, { id: 'garde', ...avant });
    const marqueurs = [m(UE, 'a'), m(UE, 'absente'), m('inconnue', 'garde'), m(UE, ''), m(UE, 'a')];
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

  it.each<[string, string | undefined, string, boolean]>([
    ['written after the deletion', '2026-11-21T08:00:00.000Z', '2026-11-20T09:00:00.000Z', true],
    ['written before the deletion', '2026-11-19T08:00:00.000Z', '2026-11-20T09:00:00.000Z', false],
    ['written at the instant of the deletion', '2026-11-20T09:00:00.000Z', '2026-11-20T09:00:00.000Z', false],
    ['without a modification instant', undefined, '2026-11-20T09:00:00.000Z', false],
    ['named by a marker without a readable instant', '2026-11-21T08:00:00.000Z', 'hier', false],
  ])('a record %s stays: %s', async (_cas, modifie_le, deleted_at, reste) => {
    await ecrireBrut(UE, { id: 'r', ...(modifie_le ? { modifie_le } : {}) });
    const marqueur = { ...m(UE, 'r'), deleted_at };
    expect(await appliquerTombstones([marqueur], 'admin')).toBe(reste ? 0 : 1);
    expect((await contenuStore(UE)).length).toBe(reste ? 1 : 0);
    // a marker older than the copy is not kept either: it would undo the copy elsewhere
    expect(await tombstonesStockes()).toEqual(reste ? undefined : [marqueur]);
  });

  it('never deletes a record restored and edited after it was deleted elsewhere', async () => {
    // deleted on the other device on 20/11; the backup restored here holds the copy of 01/11
    await ecrireBrut(UE, { id: 'r', code_ue: 'UE-311', modifie_le: '2026-11-01T08:00:00.000Z', version_enregistrement: 2 });
    await enregistrerFiche(UE, { id: 'r', code_ue: 'UE-312' }, 'admin');
    expect(await appliquerTombstones([m(UE, 'r')], 'admin')).toBe(0);
    expect(await contenuStore(UE)).toEqual([expect.objectContaining({ id: 'r', code_ue: 'UE-312', version_enregistrement: 3 })]);
  });

  it('does nothing for an empty list', async () => {
    expect(await appliquerTombstones([], 'admin')).toBe(0);
    expect(await tombstonesStockes()).toBeUndefined();
  });
});
