import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as core from '../core';
import { moduleParId } from '../core/catalogue';
import { baseNeuve, contenuStore } from '../core/outils-test';
import { resoudreConflit, type EntreeConflit } from '../core/paquet-sync';
import { lireConflitsWifi } from '../core/synchro-wifi';
import type { DemandeMutation, ResultatMutation } from '../core/echange-wifi';
import { sourceCollaborateur, sourceLocale, type EchangeSource } from './source';
import { textesEcriture } from './textes';

const ue = moduleParId('module1')!;

beforeEach(async () => {
  vi.restoreAllMocks();
  await baseNeuve();
});

describe('la source locale', () => {
  it('une écriture ou une suppression refusée rend le texte de son échec', async () => {
    const source = sourceLocale('admin', false);
    expect(await source.ecrire('journal', { code_ue: 'X' }, 0)).toEqual({
      ok: false,
      conflit: false,
      message: 'Table de module inconnue : journal',
    });
    expect(await source.supprimer('journal', ['x'])).toEqual({ ok: false, message: 'Table de module inconnue : journal' });
  });

  it('un échec sans texte laisse l’écran donner le sien', async () => {
    vi.spyOn(core, 'enregistrerFiche').mockRejectedValue(new Error(''));
    vi.spyOn(core, 'supprimerFiches').mockRejectedValue(undefined);
    const source = sourceLocale('admin', false);
    expect(await source.ecrire(ue.table, { code_ue: 'X' }, 0)).toEqual({ ok: false, conflit: false, message: undefined });
    expect(await source.supprimer(ue.table, ['x'])).toEqual({ ok: false, message: undefined });
  });

  it('une modification commencée avant le changement d’un collaborateur ne l’écrase pas : les deux versions vont à la fenêtre de conflits', async () => {
    const source = sourceLocale('admin', false);
    await core.enregistrerFiche(ue.table, { id: 'r1', intitule_ue: 'départ' }, 'admin');
    const collaborateur = await core.enregistrerFiche(ue.table, { id: 'r1', intitule_ue: 'chez Awa' }, 'awa');

    expect(await source.ecrire(ue.table, { id: 'r1', intitule_ue: 'mon formulaire' }, 1)).toEqual({
      ok: false,
      conflit: true,
      message: textesEcriture.conflit,
    });
    expect(await contenuStore(ue.table)).toEqual([collaborateur]);
    const [conflit] = await lireConflitsWifi();
    expect(conflit).toMatchObject({
      table: ue.table,
      id: 'r1',
      source: 'wifi',
      local: { intitule_ue: 'mon formulaire', version_enregistrement: 1 },
      distant: collaborateur,
      stockee: collaborateur,
    });

    expect(await resoudreConflit(conflit as EntreeConflit, 'local', 'admin')).toEqual({ etat: 'resolu', version: 3 });
    expect(await contenuStore(ue.table)).toMatchObject([{ intitule_ue: 'mon formulaire', version_enregistrement: 3 }]);
    expect(await lireConflitsWifi()).toEqual([]);
  });

  it.each<[string, boolean, number, boolean, number]>([
    ['depuis la version stockée', false, 2, true, 3],
    ['en mode formation, même depuis une version dépassée', true, 1, true, 3],
    ['pour une nouvelle fiche', false, 0, false, 1],
  ])('une écriture %s passe sans conflit', async (_cas, formation, base, stockee, attendue) => {
    const source = sourceLocale('admin', formation);
    if (stockee) {
      await core.enregistrerFiche(ue.table, { id: 'r1' }, 'admin', formation);
      await core.enregistrerFiche(ue.table, { id: 'r1' }, 'awa', formation);
    }
    expect(await source.ecrire(ue.table, { id: 'r1', intitule_ue: 'mon formulaire' }, base)).toMatchObject({
      ok: true,
      fiche: { intitule_ue: 'mon formulaire', version_enregistrement: attendue },
    });
    expect(await lireConflitsWifi()).toEqual([]);
  });
});

describe('la source d’un collaborateur', () => {
  const tables = {
    [ue.table]: [
      { id: 'a', modifie_le: '2026-01-01T00:00:00.000Z', version_enregistrement: 4 },
      { id: 'f', modifie_le: '2026-03-01T00:00:00.000Z', est_formation: true },
      { id: 'b', modifie_le: '2026-02-01T00:00:00.000Z', version_enregistrement: 1e300 },
    ],
  };
  function echangeScripte(reponses: ResultatMutation[] = [{ ok: true }]) {
    const envois: DemandeMutation[] = [];
    const echange: EchangeSource = {
      tables: () => tables,
      envoyer: (demande) => {
        envois.push(demande);
        return Promise.resolve(reponses.length > 1 ? reponses.shift()! : reponses[0]!);
      },
    };
    let n = 0;
    const source = sourceCollaborateur(echange, { maintenant: () => '2026-12-14T00:00:00.000Z', uuid: () => `u${++n}` });
    return { source, envois };
  }

  it('lit la copie des tables, sans les fiches de formation, la plus récente d’abord', async () => {
    const { source, envois } = echangeScripte();
    const donnees = await source.charger(ue);
    expect(donnees.fiches.map((f) => f.id)).toEqual(['b', 'a']);
    expect(envois).toEqual([]);
  });

  it.each([
    { cas: 'une création', valeurs: { code_ue: 'X' }, base: 0, id: 'u1', op: 'u2', version: 1, base_version: undefined },
    {
      cas: 'une modification',
      valeurs: { id: 'a', op_uuid: 'ancien', code_ue: 'X' },
      base: 3,
      id: 'a',
      op: 'u1',
      version: 4,
      base_version: 3,
    },
  ])(
    '$cas envoie une fiche neuve par enregistrement, la version après sa base',
    async ({ valeurs, base, id, op, version, base_version }) => {
      const { source, envois } = echangeScripte();
      await source.ecrire(ue.table, valeurs, base);
      expect(envois).toEqual([
        {
          type: 'upsert',
          table: ue.table,
          record: {
            ...valeurs,
            id,
            op_uuid: op,
            version_enregistrement: version,
            cree_le: '2026-12-14T00:00:00.000Z',
            modifie_le: '2026-12-14T00:00:00.000Z',
            est_formation: false,
          },
          ...(base_version === undefined ? {} : { base_version }),
        },
      ]);
    },
  );

  it.each([
    {
      reponse: { ok: true, record: { id: 'a', version_enregistrement: 9 } },
      attendu: { ok: true, fiche: { id: 'a', version_enregistrement: 9 } },
    },
    { reponse: { ok: true, horsLigne: true, message: 'hors ligne' }, attendu: { ok: true, message: 'hors ligne' } },
    { reponse: { ok: false, conflit: true, message: 'conflit' }, attendu: { ok: false, conflit: true, message: 'conflit' } },
    { reponse: { ok: false, message: 'refus' }, attendu: { ok: false, conflit: false, message: 'refus' } },
  ] as { reponse: ResultatMutation; attendu: Record<string, unknown> }[])(
    'répond $attendu.ok à $reponse',
    async ({ reponse, attendu }) => {
      const { source } = echangeScripte([reponse]);
      expect(await source.ecrire(ue.table, { id: 'a' }, 1)).toMatchObject(attendu);
    },
  );

  it.each([
    {
      cas: 's’arrête au premier refus, une suppression mise en attente comptant comme faite',
      reponses: [
        { ok: true },
        { ok: true, horsLigne: true, message: 'hors ligne' },
        { ok: false, message: 'refus' },
        { ok: true },
      ],
      envoyes: ['a', 'b', 'c'],
      attendu: { ok: true, supprimes: ['a', 'b'], refuses: ['c', 'd'], message: 'refus' },
    },
    {
      cas: 'refusée dès la première',
      reponses: [{ ok: false, message: 'refus' }],
      envoyes: ['a'],
      attendu: { ok: false, message: 'refus' },
    },
  ] as { cas: string; reponses: ResultatMutation[]; envoyes: string[]; attendu: unknown }[])(
    'une suppression de plusieurs fiches $cas',
    async ({ reponses, envoyes, attendu }) => {
      const { source, envois } = echangeScripte(reponses);
      expect(await source.supprimer(ue.table, ['a', 'b', 'c', 'd'])).toEqual(attendu);
      // each with the version it deletes, when the copy holds one that can be counted
      const versions = new Map([['a', { base_version: 4 }]]);
      expect(envois).toEqual(envoyes.map((id) => ({ type: 'delete', table: ue.table, id, ...versions.get(id) })));
    },
  );
});
