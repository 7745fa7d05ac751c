import { beforeEach, describe, expect, it } from 'vitest';
import { CLE_STRUCTURE, CLE_TOMBSTONES, STORE_META, STORE_PARAMETRES } from './base';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { restaurerBase } from './restauration';

beforeEach(baseNeuve);

const sauvegardee = (id: string) => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 7,
  cree_le: '2025-01-01T00:00:00.000Z',
  modifie_le: '2025-02-01T00:00:00.000Z',
  est_exemple: false,
  est_formation: true,
  code_ue: id,
});

async function etatLocal() {
  return {
    ue: await contenuStore('unites_enseignement'),
    budget: await contenuStore('budget_etudiant'),
    examens: await contenuStore('examens_notes'),
    parametres: await contenuStore(STORE_PARAMETRES),
  };
}

describe('restaurerBase', () => {
  beforeEach(async () => {
    await enregistrerFiche('unites_enseignement', { id: 'locale-ue' }, 'admin');
    await enregistrerFiche('budget_etudiant', { id: 'locale-budget' }, 'admin');
    await enregistrerFiche('examens_notes', { id: 'locale-examen' }, 'admin');
    await ecrireBrut(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Ancien' } });
    await supprimerFiches('planning_devoirs', ['x'], 'admin');
  });

  it('replaces the listed modules as stored, empties one given an empty list and keeps the rest', async () => {
    const structure = { nomOrganisme: 'Université Marien', devise: 'FCFA' };
    const resultat = await restaurerBase(
      {
        application: 'com.velkor.studelio',
        structure,
        unites_enseignement: [sauvegardee('u1'), sauvegardee('u2')],
        budget_etudiant: [],
        examens_notes: 'pas une liste',
      },
      'admin',
    );
    expect(resultat).toEqual({ tablesRestaurees: 2, lignesRestaurees: 2, structure });
    const etat = await etatLocal();
    expect(etat.ue).toEqual([sauvegardee('u1'), sauvegardee('u2')]);
    expect(etat.budget).toEqual([]);
    expect(etat.examens.map((f) => f.id)).toEqual(['locale-examen']);
    expect(etat.parametres).toEqual([{ cle: CLE_STRUCTURE, valeur: structure }]);
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: 'x' })]);
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: 'tables=2;lignes=2',
    });
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('brings back a version that cannot be counted as 1, and the next write raises it from there', async () => {
    await restaurerBase(
      { unites_enseignement: [{ ...sauvegardee('u1'), version_enregistrement: 1e300 }, sauvegardee('u2')] },
      'admin',
    );
    const ue = await contenuStore('unites_enseignement');
    expect(ue.map((f) => f.version_enregistrement)).toEqual([1, 7]);
    expect((await enregistrerFiche('unites_enseignement', { id: 'u1', code_ue: 'U1' }, 'admin')).version_enregistrement).toBe(2);
  });

  it('leaves the settings alone when the backup has no structure object', async () => {
    const resultat = await restaurerBase({ structure: ['x'], budget_etudiant: [sauvegardee('b')] }, 'admin');
    expect(resultat).toEqual({ tablesRestaurees: 1, lignesRestaurees: 1 });
    expect((await etatLocal()).parametres).toEqual([{ cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Ancien' } }]);
  });

  it.each<[string, unknown]>([
    ['a record without id', { code_ue: 'sans id' }],
    ['a record that is not an object', 'texte'],
    ['a value that cannot be stored', { id: 'f', rappel: () => 0 }],
  ])('changes nothing when %s fails it half-way', async (_cas, mauvaise) => {
    const avant = { ...(await etatLocal()), journal: await journalEnOrdre(), meta: await contenuStore(STORE_META) };
    await expect(
      restaurerBase(
        {
          structure: { nomOrganisme: 'Nouveau' },
          unites_enseignement: [sauvegardee('u1')],
          budget_etudiant: [sauvegardee('b1'), mauvaise, sauvegardee('b2')],
        },
        'admin',
      ),
    ).rejects.toThrow();
    expect({ ...(await etatLocal()), journal: await journalEnOrdre(), meta: await contenuStore(STORE_META) }).toEqual(avant);
    expect(avant.meta).toEqual([expect.objectContaining({ cle: CLE_TOMBSTONES })]);
  });

  it('refuses content that is not an object', async () => {
    await expect(restaurerBase(null, 'admin')).rejects.toThrow();
    await expect(restaurerBase([], 'admin')).rejects.toThrow();
  });
});
