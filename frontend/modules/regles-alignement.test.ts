import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { ID_ENTETE } from '../documents/alignement';
import { colonnesLarges, libelleCible, premiereCible, situerCible } from './regles-alignement';

const ue = moduleParId('module1')!;
const colonnes = colonnesLarges(ue);
const fiches = ['a', 'b', 'c'].map((id) => ({ id, code_ue: id.toUpperCase() }) as unknown as Fiche);

describe('la cible de la barre d’alignement', () => {
  it('part de la première ligne visible, dans la première colonne du tableau large, ou de rien sans ligne', () => {
    expect(colonnes.map((c) => c.cle)).toEqual(ue.colonnes.slice(0, 6));
    expect(premiereCible(colonnes, fiches.slice(1))).toEqual({ idLigne: 'b', cle: ue.colonnes[0] });
    expect(premiereCible(colonnes, [])).toBeNull();
  });

  it.each([
    [
      'une cellule : son rang parmi les lignes visibles',
      { idLigne: 'c', cle: 'intitule_ue' },
      fiches,
      'Ligne 3 · Intitulé matière',
    ],
    ['un en-tête', { idLigne: ID_ENTETE, cle: 'credits_ects' }, fiches, 'En-tête · Crédits UE'],
    ['un en-tête, même sans ligne visible', { idLigne: ID_ENTETE, cle: 'code_ue' }, [], 'En-tête · Code UE'],
    ['le rang suit le filtre', { idLigne: 'c', cle: 'code_ue' }, [fiches[2]!], 'Ligne 1 · Code UE'],
    ['une ligne filtrée ne compte plus', { idLigne: 'b', cle: 'code_ue' }, [fiches[0]!, fiches[2]!], null],
    ['une colonne hors du tableau large ne compte pas', { idLigne: 'a', cle: 'observations' }, fiches, null],
    ['sans cible', null, fiches, null],
  ])('%s', (_cas, cible, visibles, attendu) => {
    const situee = situerCible(colonnes, visibles, cible);
    expect(situee?.cible ?? null).toEqual(attendu === null ? null : cible);
    expect(libelleCible(situee)).toBe(attendu ?? 'Cliquez sur une cellule du tableau');
  });
});
