import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CLE_INVITATIONS, CLE_STRUCTURE, STORE_COMPTES, STORE_META, STORE_PARAMETRES } from './base';
import { tablesModules } from './catalogue';
import { enregistrerFiche } from './fiches';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { resoudreConflit, type ChoixConflit } from './paquet-sync';
import { STRUCTURE_PAR_DEFAUT } from './structure';
import { LONGUEUR_MAX_VISUEL } from './visuels';
import {
  CLE_MUTATIONS_WIFI,
  appliquerMutationsTirees,
  construireSnapshotWifi,
  fusionInvitations,
  fusionnerComptesTires,
  lireConflitsWifi,
} from './synchro-wifi';

// A write that fails on demand (storage full, say), for the operation named here.
const panne = vi.hoisted(() => ({ operation: '' }));
vi.mock('./fiches', async (original) => {
  const vrai = await original<typeof import('./fiches')>();
  return {
    ...vrai,
    enregistrerFiche: (...args: Parameters<typeof vrai.enregistrerFiche>) =>
      args[1].op_uuid === panne.operation && panne.operation !== ''
        ? Promise.reject(new DOMException('plein', 'QuotaExceededError'))
        : vrai.enregistrerFiche(...args),
  };
});

const UE = 'unites_enseignement';
const BUDGET = 'budget_etudiant';

beforeEach(async () => {
  panne.operation = '';
  await baseNeuve();
});

describe('construireSnapshotWifi', () => {
  it('publishes every member in order, training records left out and invitations with their expiry in ms', async () => {
    await enregistrerFiche(UE, { id: 'u1', intitule_ue: 'Analyse' }, 'admin');
    await enregistrerFiche(UE, { id: 'ex', est_exemple: true }, 'admin');
    await enregistrerFiche(UE, { id: 'formation' }, 'admin', true);
    await ecrireBrut(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Université de Brazzaville', devise: 42 } });
    await ecrireBrut(STORE_COMPTES, { id: 'c1', identifiant: 'awa', sel_hex: 'ab' });
    await ecrireBrut(STORE_META, {
      cle: CLE_INVITATIONS,
      valeur: [
        { code: '123456', expire_le: '2026-12-01T10:15:00.000Z' },
        { code: '654321', expire_le_ms: 5 },
      ],
    });
    const parties = await construireSnapshotWifi({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'En mémoire' });
    const texte = parties.join('');
    expect(texte).not.toMatch(/\n/);
    const s = JSON.parse(texte) as Record<string, unknown>;
    expect(Object.keys(s)).toEqual([
      'app_nom',
      'app_version',
      'identifiant_paquet',
      'structure',
      'comptes',
      'invitations',
      'tables',
      'tombstones',
    ]);
    expect(s.structure).toMatchObject({ nomOrganisme: 'Université de Brazzaville', devise: STRUCTURE_PAR_DEFAUT.devise });
    expect(s.comptes).toEqual([{ id: 'c1', identifiant: 'awa', sel_hex: 'ab' }]);
    expect(s.invitations).toEqual([
      { code: '123456', expire_le: '2026-12-01T10:15:00.000Z', expire_le_ms: Date.parse('2026-12-01T10:15:00.000Z') },
      { code: '654321', expire_le_ms: 5 },
    ]);
    const tables = s.tables as Record<string, { id: string }[]>;
    expect(Object.keys(tables)).toEqual([...tablesModules]);
    expect(tables[UE]!.map((f) => f.id).sort()).toEqual(['ex', 'u1']);
    expect(s.tombstones).toEqual([]);
  });

  it('uses the settings in memory when none are stored, and reads large tables page by page without losing a record', async () => {
    const base = await import('./base').then((m) => m.ouvrirBase());
    const tx = base.transaction(BUDGET, 'readwrite');
    for (let i = 0; i < 1000; i++) void tx.store.put({ id: `b${String(i).padStart(4, '0')}`, est_formation: i % 250 === 0 });
    await tx.done;
    const s = JSON.parse((await construireSnapshotWifi({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'En mémoire' })).join('')) as {
      structure: { nomOrganisme: string };
      tables: Record<string, { id: string }[]>;
    };
    expect(s.structure.nomOrganisme).toBe('En mémoire');
    const ids = s.tables[BUDGET]!.map((f) => f.id);
    expect(ids).toHaveLength(996);
    expect(new Set(ids).size).toBe(996);
    expect(ids).not.toContain('b0250');
  });

  it('never shares an image stored before images were bounded as it is', async () => {
    const enorme = `data:image/png;base64,${'A'.repeat(LONGUEUR_MAX_VISUEL + 4)}`;
    const cachet = 'data:image/png;base64,iVBORw0KGgo=';
    await ecrireBrut(STORE_PARAMETRES, {
      cle: CLE_STRUCTURE,
      valeur: { nomOrganisme: 'U', afficherLogo: true, logoDataUrl: enorme, cachetDataUrl: cachet },
    });
    const texte = (await construireSnapshotWifi(STRUCTURE_PAR_DEFAUT)).join('');
    // no drawing platform here: it cannot be redrawn, so it is left out
    const { structure } = JSON.parse(texte) as { structure: Record<string, unknown> };
    expect(structure).toMatchObject({ nomOrganisme: 'U', afficherLogo: true, cachetDataUrl: cachet });
    expect(structure).not.toHaveProperty('logoDataUrl');
    expect(texte.length).toBeLessThan(10_000);
  });
});

const upsert = (op: string, record: Record<string, unknown>, table = UE, utilisateur: unknown = 'awa') => ({
  op_uuid: op,
  type: 'upsert',
  table,
  record: { op_uuid: op, version_enregistrement: 1, ...record },
  utilisateur,
});

describe('appliquerMutationsTirees', () => {
  it('writes pulled changes through the record store, once each, under the collaborator', async () => {
    const lot = [
      upsert('op-1', { id: 'n1', intitule_ue: 'Physique' }),
      upsert('op-1', { id: 'n1', intitule_ue: 'Physique' }),
      upsert('op-2', { id: 'n2' }, UE, null),
      { op_uuid: 'op-3', type: 'delete', table: UE, id: 'absente', utilisateur: 'awa' },
    ];
    expect(await appliquerMutationsTirees(lot)).toEqual({ appliquees: 4, conflits: 0, ecartees: 0, enAttente: 0 });
    const fiches = await contenuStore(UE);
    expect(fiches.find((f) => f.id === 'n1')).toMatchObject({
      intitule_ue: 'Physique',
      version_enregistrement: 1,
      op_uuid: 'op-1',
    });
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ table: UE, id: 'absente', deleted_by: 'awa' })]);
    expect((await journalEnOrdre()).map((e) => [e.utilisateur, e.action])).toEqual([
      ['awa', 'CREATION'],
      ['collab_wifi', 'CREATION'],
      ['awa', 'SUPPRESSION_GROUPEE'],
    ]);
  });

  it('skips malformed changes and drops one for an unknown table with a journal note', async () => {
    const lot = [
      null,
      { type: 'upsert', table: UE, record: { intitule_ue: 'sans id' } },
      { type: 'delete', table: UE },
      { type: 'renommer', table: UE, id: 'x' },
      { type: 'upsert', record: { id: 'x' } },
      upsert('op-9', { id: 'x' }, 'table_pirate'),
    ];
    expect(await appliquerMutationsTirees(lot)).toEqual({ appliquees: 0, conflits: 0, ecartees: 6, enAttente: 0 });
    expect(await contenuStore(UE)).toEqual([]);
    expect((await journalEnOrdre()).map((e) => [e.action, e.cible, e.details])).toEqual([
      ['MUTATION_WIFI_ECARTEE', 'table_pirate', 'table_inconnue op=op-9'],
    ]);
  });

  it('keeps both versions as a conflict when the main device wrote the record after the version the collaborator edited', async () => {
    await enregistrerFiche(UE, { id: 'r', intitule_ue: 'v1' }, 'admin'); // published as version 1
    // the collaborator edits version 1 (server: version 2) and its next change (version 3)
    const bilanSansConflit = await appliquerMutationsTirees([
      upsert('op-a', { id: 'r', intitule_ue: 'collab 1', version_enregistrement: 2 }),
      upsert('op-b', { id: 'r', intitule_ue: 'collab 2', version_enregistrement: 3 }),
    ]);
    expect(bilanSansConflit.appliquees).toBe(2);
    expect((await contenuStore(UE))[0]).toMatchObject({ intitule_ue: 'collab 2', version_enregistrement: 3 });

    // the owner saves (version 4) before the next pull of a change made on version 3
    await enregistrerFiche(UE, { id: 'r', intitule_ue: 'maître' }, 'admin');
    const bilan = await appliquerMutationsTirees([
      upsert('op-c', { id: 'r', intitule_ue: 'collab 3', version_enregistrement: 4 }),
    ]);
    expect(bilan).toEqual({ appliquees: 0, conflits: 1, ecartees: 0, enAttente: 0 });
    expect((await contenuStore(UE))[0]).toMatchObject({ intitule_ue: 'maître', version_enregistrement: 4 });
    const [conflit] = await lireConflitsWifi();
    expect(conflit).toMatchObject({
      table: UE,
      id: 'r',
      source: 'wifi',
      utilisateur: 'awa',
      local: { intitule_ue: 'maître' },
      distant: { intitule_ue: 'collab 3', op_uuid: 'op-c' },
    });
  });

  describe('a pulled deletion of a record the main device changed since the version deleted', () => {
    const supprimer = (base?: unknown) => ({
      op_uuid: 'op-d',
      type: 'delete',
      table: UE,
      id: 'r',
      utilisateur: 'koffi',
      ...(base !== undefined ? { base_version: base } : {}),
    });

    it.each<[string, unknown, boolean]>([
      ['deleted from the stored version: applied', 2, false],
      ['deleted from an older version: kept as a conflict', 1, true],
      ['without the version deleted (an older server): applied', undefined, false],
      ['with a version that cannot be counted: applied as without one', 1e300, false],
    ])('%s', async (_cas, base, conflit) => {
      await enregistrerFiche(UE, { id: 'r', intitule_ue: 'v1' }, 'admin');
      await enregistrerFiche(UE, { id: 'r', intitule_ue: 'modifiée ici' }, 'admin');
      expect(await appliquerMutationsTirees([supprimer(base)])).toMatchObject({
        appliquees: conflit ? 0 : 1,
        conflits: conflit ? 1 : 0,
      });
      expect((await contenuStore(UE)).length).toBe(conflit ? 1 : 0);
      expect(await tombstonesStockes()).toEqual(
        conflit ? undefined : [expect.objectContaining({ id: 'r', deleted_by: 'koffi' })],
      );
      if (conflit)
        expect(await lireConflitsWifi()).toEqual([
          expect.objectContaining({
            id: 'r',
            suppression: true,
            utilisateur: 'koffi',
            local: expect.objectContaining({ intitule_ue: 'modifiée ici' }),
          }),
        ]);
    });

    it.each<[ChoixConflit, number, string]>([
      ['distant', 0, 'CONFLIT_RESOLU_DISTANT'],
      ['local', 1, 'CONFLIT_RESOLU_LOCAL'],
    ])('settled with the %s side in the conflict window', async (choix, restantes, journal) => {
      await enregistrerFiche(UE, { id: 'r', intitule_ue: 'v1' }, 'admin');
      await enregistrerFiche(UE, { id: 'r', intitule_ue: 'modifiée ici' }, 'admin');
      await appliquerMutationsTirees([supprimer(1)]);
      const [entree] = await lireConflitsWifi();
      expect(await resoudreConflit(entree!, choix, 'admin')).toMatchObject({ etat: 'resolu' });
      expect(await contenuStore(UE)).toEqual(
        restantes ? [expect.objectContaining({ intitule_ue: 'modifiée ici', version_enregistrement: 3 })] : [],
      );
      expect(await tombstonesStockes()).toEqual(
        restantes ? undefined : [expect.objectContaining({ id: 'r', deleted_by: 'koffi' })],
      );
      expect(await lireConflitsWifi()).toEqual([]);
      // after the two writes of the record: the choice alone
      expect((await journalEnOrdre()).slice(2).map((e) => e.action)).toEqual([journal]);
    });
  });

  it('keeps a change that cannot be written, and those after it, and writes them first at the next cycle', async () => {
    panne.operation = 'op-2';
    const bilan = await appliquerMutationsTirees([
      upsert('op-1', { id: 'a' }),
      upsert('op-2', { id: 'b' }),
      upsert('op-3', { id: 'c' }),
    ]);
    expect(bilan).toEqual({ appliquees: 1, conflits: 0, ecartees: 0, enAttente: 2 });
    expect((await contenuStore(UE)).map((f) => f.id)).toEqual(['a']);
    expect(
      (await contenuStore<{ cle: string; valeur: { op_uuid: string }[] }>(STORE_META))
        .find((e) => e.cle === CLE_MUTATIONS_WIFI)
        ?.valeur.map((m) => m.op_uuid),
    ).toEqual(['op-2', 'op-3']);

    panne.operation = '';
    expect(await appliquerMutationsTirees([upsert('op-4', { id: 'd' })])).toMatchObject({ appliquees: 3, enAttente: 0 });
    const creations = (await journalEnOrdre()).map((e) => e.cible);
    expect(creations).toEqual([`${UE}:a`, `${UE}:b`, `${UE}:c`, `${UE}:d`]);
    // nothing waits any more: an empty pull does nothing
    expect(await appliquerMutationsTirees([])).toEqual({ appliquees: 0, conflits: 0, ecartees: 0, enAttente: 0 });
  });
});

describe('accounts and invitations coming back from the server', () => {
  it("takes only the server's own changes into an account: a revocation made since stays", async () => {
    const collab = {
      id: 'c',
      identifiant: 'awa',
      role: 'operateur',
      actif: false,
      sel_hex: 'ancien',
      pin_hash_hex: 'p0',
      premier_acces: true,
    };
    const proprietaire = { id: 'p', identifiant: 'moi', role: 'proprietaire', actif: true, sel_hex: 's', pin_hash_hex: 'x' };
    await ecrireBrut(STORE_COMPTES, collab);
    await ecrireBrut(STORE_COMPTES, proprietaire);
    const tires = [
      {
        ...collab,
        actif: true,
        role: 'gestionnaire',
        sel_hex: 'neuf',
        pin_hash_hex: 'p1',
        mot_de_passe_hash_hex: 'm1',
        premier_acces: false,
      },
      { ...proprietaire, sel_hex: 'pirate' },
      { id: 'inconnu', identifiant: 'intrus' },
    ];
    expect(await fusionnerComptesTires(tires)).toBe(1);
    const comptes = await contenuStore(STORE_COMPTES);
    expect(comptes.find((c) => c.id === 'c')).toEqual({
      ...collab,
      sel_hex: 'neuf',
      pin_hash_hex: 'p1',
      mot_de_passe_hash_hex: 'm1',
      premier_acces: false,
    });
    expect(comptes.find((c) => c.id === 'p')).toEqual(proprietaire);
    expect(comptes).toHaveLength(2);
    expect(await fusionnerComptesTires(tires)).toBe(0);
  });

  it.each([
    [
      'a newer local invitation the server lacks is kept',
      [
        { code: '2', statut: 'active' },
        { code: '1', statut: 'active' },
      ],
      [{ code: '1', statut: 'active' }],
      [
        { code: '2', statut: 'active' },
        { code: '1', statut: 'active' },
      ],
    ],
    [
      'a code used on the server is consumed here',
      [{ code: '1', statut: 'active' }],
      [{ code: '1', statut: 'consommee' }],
      [{ code: '1', statut: 'consommee' }],
    ],
    [
      'a code consumed here stays consumed',
      [{ code: '1', statut: 'consommee' }],
      [{ code: '1', statut: 'active' }],
      [{ code: '1', statut: 'consommee' }],
    ],
    [
      'a cancellation from the server is honoured',
      [{ code: '1', statut: 'consommee' }],
      [{ code: '1', statut: 'annulee' }],
      [{ code: '1', statut: 'annulee' }],
    ],
    ['an empty list from the server erases nothing', [{ code: '1', statut: 'active' }], [], [{ code: '1', statut: 'active' }]],
  ])('%s', (_cas, locales, tirees, attendu) => {
    expect(fusionInvitations(locales, tirees)).toEqual(attendu);
  });
});
