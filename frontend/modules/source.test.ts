import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as core from '../core';
import { moduleParId } from '../core/catalogue';
import { baseNeuve } from '../core/outils-test';
import { sourceLocale } from './source';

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
});
