import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as core from '../core';
import { moduleParId } from '../core/catalogue';
import { baseNeuve, contenuStore } from '../core/outils-test';
import { resoudreConflit, type EntreeConflit } from '../core/paquet-sync';
import { lireConflitsWifi } from '../core/synchro-wifi';
import { sourceLocale } from './source';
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
