import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FORME_UUID_V4 } from './aleatoire';
import * as aleatoire from './aleatoire';
import { openDB } from 'idb';
import { CLE_TOMBSTONES, NOM_BASE, STORE_JOURNAL, STORE_META, VERSION_BASE } from './base';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { preparerEntree, verifierJournal } from './journal';
import type { EntreeJournal } from './journal-chaine';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { MAX_TOMBSTONES } from './tombstones-liste';

const UE = 'unites_enseignement';
const valeursUe = { code_ue: 'UE-L2-301', intitule_ue: 'Droit constitutionnel', montant_attendu: 8500 };

beforeEach(baseNeuve);
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const figerHorloge = (iso: string) => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(iso));
};
const resumeJournal = async () => (await journalEnOrdre()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

describe('enregistrerFiche', () => {
  it('creates version 1 with fresh ids, equal instants and a CREATION entry', async () => {
    figerHorloge('2026-11-20T09:15:02.123Z');
    const fiche = await enregistrerFiche(UE, valeursUe, 'admin');
    expect(fiche).toEqual({
      ...valeursUe,
      id: expect.stringMatching(FORME_UUID_V4),
      op_uuid: expect.stringMatching(FORME_UUID_V4),
      version_enregistrement: 1,
      cree_le: '2026-11-20T09:15:02.123Z',
      modifie_le: '2026-11-20T09:15:02.123Z',
      est_exemple: false,
      est_formation: false,
    });
    expect(fiche.op_uuid).not.toBe(fiche.id);
    expect(await contenuStore(UE)).toEqual([fiche]);
    expect(await resumeJournal()).toEqual([['admin', 'CREATION', `${UE}:${fiche.id}`, 'version=1']]);
  });

  it('returns the stored record untouched when its op_uuid is written again', async () => {
    figerHorloge('2026-11-20T09:00:00.000Z');
    const premiere = await enregistrerFiche(UE, { ...valeursUe, op_uuid: 'op-1' }, 'collab_wifi');
    figerHorloge('2026-11-20T10:00:00.000Z');
    const rejouee = await enregistrerFiche(
      UE,
      { ...valeursUe, id: premiere.id, op_uuid: 'op-1', intitule_ue: 'Autre' },
      'collab_wifi',
    );
    expect(rejouee).toEqual(premiere);
    expect(await contenuStore(UE)).toEqual([premiere]);
    expect(await journalEnOrdre()).toHaveLength(1);
  });

  it('raises the version by one on a new operation, keeping cree_le and fields not given', async () => {
    figerHorloge('2026-11-20T09:00:00.000Z');
    const premiere = await enregistrerFiche(UE, valeursUe, 'admin');
    figerHorloge('2026-11-21T09:00:00.000Z');
    const seconde = await enregistrerFiche(
      UE,
      { id: premiere.id, intitule_ue: 'Droit public', cree_le: '1999-01-01T00:00:00.000Z', version_enregistrement: 40 },
      'marie',
    );
    expect(seconde).toMatchObject({
      code_ue: 'UE-L2-301',
      montant_attendu: 8500,
      intitule_ue: 'Droit public',
      version_enregistrement: 2,
      cree_le: '2026-11-20T09:00:00.000Z',
      modifie_le: '2026-11-21T09:00:00.000Z',
    });
    expect(seconde.op_uuid).not.toBe(premiere.op_uuid);
    expect((await resumeJournal()).at(-1)).toEqual(['marie', 'MODIFICATION', `${UE}:${premiere.id}`, 'version=2']);
  });

  it.each<[string, unknown, number]>([
    ['without a version', undefined, 1],
    ['with a version in text', '4', 5],
    ['with an unreadable version', 'v2', 1],
    // past what can be counted exactly: it could never rise again
    ['with a version of 1e300', 1e300, 1],
    ['with the last version that can be counted', Number.MAX_SAFE_INTEGER, 1],
    ['with the version before it', Number.MAX_SAFE_INTEGER - 1, Number.MAX_SAFE_INTEGER],
  ])('bases the version of a record stored %s on what can be read', async (_cas, version, attendue) => {
    await ecrireBrut(UE, { id: 'ancienne', code_ue: 'X', version_enregistrement: version });
    const fiche = await enregistrerFiche(UE, { id: 'ancienne', code_ue: 'Y' }, 'admin');
    expect(fiche.version_enregistrement).toBe(attendue);
    expect(fiche.cree_le).toBe(fiche.modifie_le);
    expect((await resumeJournal()).at(-1)?.[1]).toBe('MODIFICATION');
  });

  it('brings a deleted record back to life by removing its marker only', async () => {
    await supprimerFiches(UE, ['a', 'b'], 'admin');
    await enregistrerFiche(UE, { ...valeursUe, id: 'a' }, 'admin');
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ table: UE, id: 'b' })]);
  });

  it('journals nothing and keeps markers for a training write', async () => {
    await supprimerFiches(UE, ['a'], 'admin');
    const avant = await journalEnOrdre();
    const fiche = await enregistrerFiche(UE, { ...valeursUe, id: 'a' }, 'apprenant', true);
    expect(fiche.est_formation).toBe(true);
    expect(await journalEnOrdre()).toEqual(avant);
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: 'a' })]);
  });

  it('lets an edited example become an ordinary record', async () => {
    await ecrireBrut(UE, { id: 'ex-module1-1', op_uuid: 'op-ex-module1-1', version_enregistrement: 1, est_exemple: true });
    expect((await enregistrerFiche(UE, { id: 'ex-module1-1' }, 'admin')).est_exemple).toBe(true);
    expect((await enregistrerFiche(UE, { id: 'ex-module1-1', est_exemple: false }, 'admin')).est_exemple).toBe(false);
  });

  it('never turns a record into an example, new or stored', async () => {
    // what a collaborator, an imported row or a conflict's other side may carry
    expect((await enregistrerFiche(UE, { id: 'nouvelle', est_exemple: true }, 'collab')).est_exemple).toBe(false);
    await ecrireBrut(UE, { id: 'reelle', op_uuid: 'op-1', version_enregistrement: 3, est_exemple: false });
    expect((await enregistrerFiche(UE, { id: 'reelle', est_exemple: true }, 'collab')).est_exemple).toBe(false);
  });

  it('keeps record, marker and journal unchanged when the journal append fails', async () => {
    await supprimerFiches(UE, ['a'], 'admin');
    const [existante] = await journalEnOrdre();
    // The entry's id collides with a stored one: the add fails after the record was put.
    vi.spyOn(aleatoire, 'uuidV4').mockReturnValue(existante!.id);
    await expect(enregistrerFiche(UE, { ...valeursUe, id: 'a', op_uuid: 'op-a' }, 'admin')).rejects.toThrow();
    expect(await contenuStore(UE)).toEqual([]);
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: 'a' })]);
    expect(await journalEnOrdre()).toEqual([existante]);
  });

  it('refuses a table the catalogue does not know', async () => {
    await expect(enregistrerFiche('journal', valeursUe, 'admin')).rejects.toThrow('journal');
  });

  it('chains after an entry that another connection appended since its last write', async () => {
    await enregistrerFiche(UE, valeursUe, 'admin');
    const autre = await openDB(NOM_BASE, VERSION_BASE);
    const [dernier] = ((await autre.getAllFromIndex(STORE_JOURNAL, 'horodatage')) as EntreeJournal[]).slice(-1);
    await autre.add(
      STORE_JOURNAL,
      preparerEntree(dernier, { utilisateur: 'autre onglet', action: 'MAJ_PARAMETRES', cible: 'structure', details: 'x' }),
    );
    autre.close();
    await enregistrerFiche(UE, valeursUe, 'admin');
    expect((await journalEnOrdre()).map((e) => e.utilisateur)).toEqual(['admin', 'autre onglet', 'admin']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });

  it('keeps the journal intact while many writes run at once', async () => {
    figerHorloge('2026-11-20T09:00:00.000Z');
    await enregistrerFiche(UE, valeursUe, 'admin');
    const ecritures = Array.from({ length: 10 }, (_, i) =>
      enregistrerFiche(
        i % 2 ? UE : 'budget_etudiant',
        i % 4 ? { id: `f${i % 3}`, montant_mvt: i } : valeursUe,
        i % 2 ? 'admin' : 'collab_wifi',
      ),
    );
    await Promise.all([...ecritures, supprimerFiches(UE, ['f0'], 'admin')]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 12 });
  });
});

describe('supprimerFiches', () => {
  it('deletes what exists, marks every id given and journals their number', async () => {
    figerHorloge('2026-11-20T09:00:00.000Z');
    const fiche = await enregistrerFiche(UE, valeursUe, 'admin');
    expect(await supprimerFiches(UE, [fiche.id, 'absente'], 'collab_wifi')).toEqual({
      supprimes: [fiche.id, 'absente'],
      refuses: [],
    });
    expect(await contenuStore(UE)).toEqual([]);
    expect(await tombstonesStockes()).toEqual([
      { table: UE, id: fiche.id, deleted_at: '2026-11-20T09:00:00.000Z', deleted_by: 'collab_wifi' },
      { table: UE, id: 'absente', deleted_at: '2026-11-20T09:00:00.000Z', deleted_by: 'collab_wifi' },
    ]);
    expect((await resumeJournal()).at(-1)).toEqual(['collab_wifi', 'SUPPRESSION_GROUPEE', UE, 'nb=2']);
  });

  it('returns 0 for an empty list and writes nothing', async () => {
    expect(await supprimerFiches(UE, [], 'admin')).toEqual({ supprimes: [], refuses: [] });
    expect(await journalEnOrdre()).toEqual([]);
  });

  // A damaged record carries a number where its id should be text: the store keys it by
  // that number. The list hands back the number it read; other callers may pass its text.
  it.each<[string, unknown]>([
    ['the number it carries', 5],
    ['its text', '5'],
  ])('deletes a record stored under a number key, named by %s', async (_cas, id) => {
    await ecrireBrut(UE, { id: 5, code_ue: 'ABIME' });
    expect(await supprimerFiches(UE, [id, 'absente'], 'admin')).toEqual({ supprimes: [id, 'absente'], refuses: [] });
    expect(await contenuStore(UE)).toEqual([]);
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: '5' }), expect.objectContaining({ id: 'absente' })]);
    expect(await resumeJournal()).toEqual([['admin', 'SUPPRESSION_GROUPEE', UE, 'nb=2']]);
  });

  it('refuses a text that names several stored records and journals only what went', async () => {
    await ecrireBrut(UE, { id: 7, code_ue: 'NOMBRE' });
    await ecrireBrut(UE, { id: [7], code_ue: 'LISTE' });
    expect(await supprimerFiches(UE, ['7'], 'admin')).toEqual({ supprimes: [], refuses: ['7'] });
    expect(await journalEnOrdre()).toEqual([]);
    expect(await tombstonesStockes()).toBeUndefined();

    const fiche = await enregistrerFiche(UE, valeursUe, 'admin');
    expect(await supprimerFiches(UE, ['7', fiche.id], 'admin')).toEqual({ supprimes: [fiche.id], refuses: ['7'] });
    expect((await contenuStore(UE)).map((f) => f.code_ue).sort()).toEqual(['LISTE', 'NOMBRE']);
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: fiche.id })]);
    expect((await resumeJournal()).at(-1)).toEqual(['admin', 'SUPPRESSION_GROUPEE', UE, 'nb=1']);
  });

  it('updates the marker of a record deleted again without moving it', async () => {
    figerHorloge('2026-11-20T09:00:00.000Z');
    await supprimerFiches(UE, ['a', 'b'], 'admin');
    figerHorloge('2026-11-22T09:00:00.000Z');
    await supprimerFiches(UE, ['a'], 'marie');
    expect(await tombstonesStockes()).toEqual([
      { table: UE, id: 'a', deleted_at: '2026-11-22T09:00:00.000Z', deleted_by: 'marie' },
      { table: UE, id: 'b', deleted_at: '2026-11-20T09:00:00.000Z', deleted_by: 'admin' },
    ]);
  });

  it('journals the deletion of a training record', async () => {
    const fiche = await enregistrerFiche(UE, valeursUe, 'apprenant', true);
    await supprimerFiches(UE, [fiche.id], 'apprenant');
    expect(await resumeJournal()).toEqual([['apprenant', 'SUPPRESSION_GROUPEE', UE, 'nb=1']]);
  });

  it('keeps the 2000 latest markers after 2001 deletions', async () => {
    for (let i = 0; i < 2001; i += 667) {
      await supprimerFiches(
        UE,
        Array.from({ length: Math.min(667, 2001 - i) }, (_, j) => `id${i + j}`),
        'admin',
      );
    }
    const liste = (await tombstonesStockes()) as { id: string }[];
    expect(liste).toHaveLength(MAX_TOMBSTONES);
    expect(liste[0]?.id).toBe('id1');
    expect(liste.at(-1)?.id).toBe('id2000');
  });

  it('starts a fresh list over a damaged one', async () => {
    await ecrireBrut(STORE_META, { cle: CLE_TOMBSTONES, valeur: { pas: 'une liste' } });
    await supprimerFiches(UE, ['a'], 'admin');
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: 'a' })]);
  });
});
