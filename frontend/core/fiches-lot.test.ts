import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FORME_UUID_V4 } from './aleatoire';
import { enregistrerFiche, supprimerFiches, type Fiche } from './fiches';
import { enregistrerFichesLot, enregistrerNouvellesFiches, LIGNES_PAR_TRANCHE, LigneInvalide } from './fiches-lot';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, journalEnOrdre, tombstonesStockes } from './outils-test';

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

describe('enregistrerFichesLot', () => {
  // Two stored units, the second deleted since (its marker is out), and a batch that adds
  // one, changes the first twice and writes the deleted one again.
  async function preparer() {
    const a = await enregistrerFiche(UE, { code_ue: 'UE-A', intitule_ue: 'Droit' }, 'admin');
    const b = await enregistrerFiche(UE, { code_ue: 'UE-B' }, 'admin');
    await supprimerFiches(UE, [b.id], 'admin');
    return { a, b };
  }
  const changements = ({ a, b }: { a: Fiche; b: Fiche }) => [
    { ...a, intitule_ue: 'Droit public' },
    { ...a, intitule_ue: 'Droit public (S3)' },
    { ...b, code_ue: 'UE-B2' },
  ];
  const resume = (fiches: Fiche[], { a }: { a: Fiche }) =>
    fiches
      .map((f) => [f.code_ue, f.intitule_ue ?? null, f.version_enregistrement, f.id === a.id ? f.cree_le === a.cree_le : null])
      .sort((x, y) => String(x[0]).localeCompare(String(y[0])));

  it('writes what as many single saves would: ids and creation dates kept, versions chained, entries in order', async () => {
    const stockees = await preparer();
    const progression: number[][] = [];
    const ecrites = await enregistrerFichesLot(
      UE,
      { nouvelles: [{ code_ue: 'UE-C' }], modifiees: changements(stockees) },
      'awa.m',
      { surProgression: (e, t) => progression.push([e, t]) },
    );
    expect(ecrites.creees.map((f) => f.code_ue)).toEqual(['UE-C']);
    expect(ecrites.modifiees.map((f) => f.id)).toEqual([stockees.a.id, stockees.a.id, stockees.b.id]);
    expect(progression).toEqual([[4, 4]]);
    const parLot = { journal: await resumeJournal(), fiches: resume(await contenuStore<Fiche>(UE), stockees) };
    // the deleted record is alive again: its marker is gone
    expect(await tombstonesStockes()).toEqual([]);
    expect(await verifierJournal()).toMatchObject({ intact: true });

    await baseNeuve();
    const seules = await preparer();
    await enregistrerFiche(UE, { code_ue: 'UE-C' }, 'awa.m');
    // a single save of a stored record goes with a new operation (the stored one would be a replay)
    for (const valeurs of changements(seules)) await enregistrerFiche(UE, { ...valeurs, op_uuid: undefined }, 'awa.m');
    expect(parLot).toEqual({ journal: await resumeJournal(), fiches: resume(await contenuStore<Fiche>(UE), seules) });
    expect(parLot.journal.slice(-4)).toEqual([
      ['awa.m', 'CREATION', 'unites_enseignement:<id>', 'version=1'],
      ['awa.m', 'MODIFICATION', 'unites_enseignement:<id>', 'version=2'],
      ['awa.m', 'MODIFICATION', 'unites_enseignement:<id>', 'version=3'],
      // deleted before: written again as a new record under its id
      ['awa.m', 'CREATION', 'unites_enseignement:<id>', 'version=1'],
    ]);
  });

  it('chains the versions of a record changed in several slices, one entry per change', async () => {
    const { a } = await preparer();
    const n = LIGNES_PAR_TRANCHE + 1;
    const changements = Array.from({ length: n }, (_, i) => ({ ...a, intitule_ue: `Droit ${i + 1}` }));
    const { modifiees } = await enregistrerFichesLot(UE, { nouvelles: [], modifiees: changements }, 'admin');
    expect(modifiees.map((f) => f.version_enregistrement)).toEqual(Array.from({ length: n }, (_, i) => i + 2));
    expect(await contenuStore<Fiche>(UE)).toEqual([
      expect.objectContaining({ id: a.id, version_enregistrement: n + 1, intitule_ue: `Droit ${n}` }),
    ]);
    expect((await journalEnOrdre()).slice(-1)[0]).toMatchObject({ action: 'MODIFICATION', details: `version=${n + 1}` });
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it.each<[string, unknown[]]>([
    ['a changed record without its id', [{ code_ue: 'UE-X' }]],
    ['a changed record whose id is not text', [{ id: 7, code_ue: 'UE-X' }]],
  ])('%s is refused before anything is written, ranked after the new rows', async (_cas, modifiees) => {
    const { a } = await preparer();
    const refus = await enregistrerFichesLot(
      UE,
      { nouvelles: lignes(2), modifiees: [{ ...a, code_ue: 'UE-A2' }, ...modifiees] as never },
      'admin',
    ).catch((e: unknown) => e);
    expect(refus).toBeInstanceOf(LigneInvalide);
    expect((refus as LigneInvalide).rang).toBe(3);
    expect((await contenuStore<Fiche>(UE)).map((f) => [f.code_ue, f.version_enregistrement])).toEqual([['UE-A', 1]]);
    expect(await journalEnOrdre()).toHaveLength(3);
  });
});
