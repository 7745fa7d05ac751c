import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FORME_UUID_V4 } from './aleatoire';
import { enregistrerFiche } from './fiches';
import { enregistrerNouvellesFiches, LIGNES_PAR_TRANCHE, LigneInvalide } from './fiches-lot';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, journalEnOrdre } from './outils-test';

const UE = 'unites_enseignement';
const lignes = (n: number) => Array.from({ length: n }, (_, i) => ({ code_ue: `UE-${i + 1}`, intitule_ue: `Matière ${i + 1}` }));
// what the journal says, the record ids aside (each write draws its own)
const resumeJournal = async () =>
  (await journalEnOrdre()).map((e) => [e.utilisateur, e.action, e.cible.replace(/:.*/, ':<id>'), e.details]);

beforeEach(baseNeuve);
afterEach(() => vi.useRealTimers());

describe('enregistrerNouvellesFiches', () => {
  it('writes what as many single saves would: the same records, entries, order and users, one chain', async () => {
    await enregistrerFiche(UE, { code_ue: 'UE-0' }, 'admin');
    const ecrites = await enregistrerNouvellesFiches(
      UE,
      // an id, an operation and an example flag a row carries are not kept: each row is new
      [{ id: 'ex-module1-1', op_uuid: 'op-ex-module1-1', est_exemple: true, ...lignes(1)[0] }, ...lignes(3).slice(1)],
      'awa.m',
    );
    expect(
      ecrites.map((f) => [f.code_ue, f.version_enregistrement, f.est_exemple, f.est_formation, f.cree_le === f.modifie_le]),
    ).toEqual([
      ['UE-1', 1, false, false, true],
      ['UE-2', 1, false, false, true],
      ['UE-3', 1, false, false, true],
    ]);
    for (const f of ecrites) {
      expect(f.id).toMatch(FORME_UUID_V4);
      expect(f.op_uuid).toMatch(FORME_UUID_V4);
    }
    // a single save after the batch chains onto its last entry
    await enregistrerFiche(UE, { code_ue: 'UE-4' }, 'admin');

    const parLot = await resumeJournal();
    // each entry names its record, in the rows' order
    expect((await journalEnOrdre()).slice(1, 4).map((e) => e.cible)).toEqual(ecrites.map((f) => `${UE}:${f.id}`));
    const stockees = await contenuStore<{ code_ue: string }>(UE);
    await baseNeuve();
    for (const ligne of [{ code_ue: 'UE-0' }]) await enregistrerFiche(UE, ligne, 'admin');
    for (const ligne of lignes(3)) await enregistrerFiche(UE, ligne, 'awa.m');
    await enregistrerFiche(UE, { code_ue: 'UE-4' }, 'admin');

    expect(parLot).toEqual(await resumeJournal());
    expect(parLot.slice(1, 4)).toEqual(Array(3).fill(['awa.m', 'CREATION', 'unites_enseignement:<id>', 'version=1']));
    expect(stockees.map((f) => f.code_ue).sort()).toEqual(['UE-0', 'UE-1', 'UE-2', 'UE-3', 'UE-4']);
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('writes in slices, telling the progress after each, and training records without a journal', async () => {
    const progression: number[][] = [];
    const n = LIGNES_PAR_TRANCHE + 10;
    await enregistrerNouvellesFiches(UE, lignes(n), 'admin', { surProgression: (e, t) => progression.push([e, t]) });
    expect(progression).toEqual([
      [LIGNES_PAR_TRANCHE, n],
      [n, n],
    ]);
    expect(await contenuStore(UE)).toHaveLength(n);
    expect(await journalEnOrdre()).toHaveLength(n);
    expect(await verifierJournal()).toMatchObject({ intact: true });

    await baseNeuve();
    const formation = await enregistrerNouvellesFiches(UE, lignes(2), 'admin', { formation: true });
    expect(formation.every((f) => f.est_formation)).toBe(true);
    expect(await journalEnOrdre()).toEqual([]);
  });

  describe('all or nothing', () => {
    it.each<[string, unknown[], number]>([
      ['a row that is not an object', [...lignes(2), 'UE-3'], 2],
      ['a value the store cannot keep', [...lignes(1), { code_ue: 'UE-2', observations: () => 'x' }], 1],
    ])('%s is refused before anything is written', async (_cas, lot, rang) => {
      await enregistrerFiche(UE, { code_ue: 'UE-0' }, 'admin');
      const refus = await enregistrerNouvellesFiches(UE, lot as never, 'admin').catch((e: unknown) => e);
      expect(refus).toBeInstanceOf(LigneInvalide);
      expect((refus as LigneInvalide).rang).toBe(rang);
      expect(await contenuStore(UE)).toHaveLength(1);
      expect(await journalEnOrdre()).toHaveLength(1);
    });

    it('a failure after a first slice was written leaves no record and no entry of the batch', async () => {
      await enregistrerFiche(UE, { code_ue: 'UE-0' }, 'admin');
      const echec = enregistrerNouvellesFiches(UE, lignes(LIGNES_PAR_TRANCHE + 1), 'admin', {
        surProgression: () => {
          throw new Error('Quota de stockage dépassé.');
        },
      });
      await expect(echec).rejects.toThrow('Quota de stockage dépassé.');
      expect(await contenuStore(UE)).toHaveLength(1);
      expect(await journalEnOrdre()).toHaveLength(1);
      // the head the next save chains onto is still the stored one
      await enregistrerFiche(UE, { code_ue: 'UE-1' }, 'admin');
      expect(await verifierJournal()).toMatchObject({ intact: true });
    });
  });
});
