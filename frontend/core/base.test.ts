import { beforeEach, describe, expect, it } from 'vitest';
import { NOM_BASE, fermerBase, indexModule, ouvrirBase, storesBase } from './base';
import { catalogueModules } from './catalogue';
import { baseNeuve } from './outils-test';

beforeEach(baseNeuve);

describe('the local database', () => {
  it('is named after the package identifier', () => {
    expect(NOM_BASE).toBe('velkor_com_velkor_studelio');
  });

  it('creates every store with its key and indexes at version 1', async () => {
    const base = await ouvrirBase();
    expect(base.name).toBe(NOM_BASE);
    expect(base.version).toBe(1);
    expect([...base.objectStoreNames].sort()).toEqual(
      [
        'comptes',
        'parametres',
        'journal',
        'meta',
        'formation',
        'unites_enseignement',
        'planning_devoirs',
        'examens_notes',
        'frais_administratifs',
        'budget_etudiant',
      ].sort(),
    );
    const tx = base.transaction([...base.objectStoreNames], 'readonly');
    const schema = Object.fromEntries(
      [...base.objectStoreNames].map((nom) => {
        const store = tx.objectStore(nom);
        return [nom, [store.keyPath, ...[...store.indexNames].sort()]];
      }),
    );
    expect(schema).toMatchObject({
      comptes: ['id', 'actif', 'identifiant', 'role'],
      parametres: ['cle'],
      journal: ['id', 'action', 'cible', 'horodatage'],
      meta: ['cle'],
      formation: ['id', 'apprenant_id', 'etat', 'module_id'],
      budget_etudiant: [
        'id',
        ...['cree_le', 'est_exemple', 'est_formation', 'reference_mvt', 'date_mvt', 'type_mouvement', 'rubrique_budget'].sort(),
      ],
    });
    for (const store of storesBase) {
      expect(schema[store.nom]).toEqual([store.cle, ...[...store.index].sort()]);
    }
    await tx.done;
  });

  it('hands out one connection until it is closed', async () => {
    const premiere = await ouvrirBase();
    expect(await ouvrirBase()).toBe(premiere);
    await fermerBase();
    expect(await ouvrirBase()).not.toBe(premiere);
  });
});

describe('indexModule', () => {
  it('lists the envelope indexes then the first four columns of each module', () => {
    expect(Object.fromEntries(catalogueModules.map((m) => [m.table, indexModule(m)]))).toEqual({
      unites_enseignement: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'code_ue',
        'intitule_ue',
        'semestre_niveau',
        'credits_ects',
      ],
      planning_devoirs: ['cree_le', 'est_exemple', 'est_formation', 'code_seance', 'date_echeance', 'code_ue', 'type_activite'],
      examens_notes: ['cree_le', 'est_exemple', 'est_formation', 'code_examen', 'date_examen', 'code_ue', 'session_examen'],
      frais_administratifs: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'reference_dossier',
        'date_echeance',
        'categorie_frais',
        'designation_frais',
      ],
      budget_etudiant: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'reference_mvt',
        'date_mvt',
        'type_mouvement',
        'rubrique_budget',
      ],
    });
  });

  it('drops empty names, the key and repeated names', () => {
    const [module] = catalogueModules;
    expect(indexModule({ ...module!, colonnes: ['', 'id', 'cree_le', 'code_ue', 'code_ue'] })).toEqual([
      'cree_le',
      'est_exemple',
      'est_formation',
      'code_ue',
    ]);
  });
});
