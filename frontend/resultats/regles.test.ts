import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT, structureSurDefauts } from '../core/structure';
import { avecRegles, CLE_REGLES_RESULTATS, lireRegles, REGLES_PAR_DEFAUT } from './regles';

describe('the results rules kept with the settings', () => {
  it('read as the defaults from settings that lack them (older backups, packages, snapshots)', () => {
    expect(lireRegles(structureSurDefauts({ nomOrganisme: 'Ancienne' }))).toEqual(REGLES_PAR_DEFAUT);
    expect(REGLES_PAR_DEFAUT).toEqual({
      noteValidation: 10,
      regleRattrapage: 'remplacer',
      compensationAnnuelle: false,
      noteEliminatoire: null,
    });
  });

  it.each([
    { cas: 'not an object', stockees: 'oui' },
    { cas: 'a list', stockees: [12] },
    { cas: 'null', stockees: null },
    {
      cas: 'members of the wrong kind or out of 0–20',
      stockees: { noteValidation: 25, regleRattrapage: 'moyenne', compensationAnnuelle: 'oui', noteEliminatoire: -1 },
    },
    { cas: 'text where numbers go', stockees: { noteValidation: '12', noteEliminatoire: '7' } },
  ])('fall back member by member: $cas', ({ stockees }) => {
    expect(lireRegles({ [CLE_REGLES_RESULTATS]: stockees })).toEqual(REGLES_PAR_DEFAUT);
  });

  it('survive the settings’ own reading and keep the other members when set', () => {
    const regles = { noteValidation: 12, regleRattrapage: 'meilleure', compensationAnnuelle: true, noteEliminatoire: 7 } as const;
    const structure = avecRegles({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université' }, regles);
    expect(structure.nomOrganisme).toBe('Université');
    expect(lireRegles(structureSurDefauts(JSON.parse(JSON.stringify(structure))))).toEqual(regles);
  });
});
