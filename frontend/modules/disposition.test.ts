import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { pairesTelephone, rangeesFormulaire } from './disposition';

const m = (id: string) => moduleParId(id)!;

describe('la disposition du formulaire', () => {
  const examens = m('module3');
  it('les rangées du module examens à partir de 768 px', () => {
    const rangees = rangeesFormulaire(examens.champs).map((r) => r.map((p) => `${p.cle}:${p.pourcentage}`));
    expect(rangees).toEqual([
      ['code_examen:25', 'date_examen:25', 'code_ue:25', 'session_examen:25'],
      ['salle_convocation:50', 'note_obtenue:25', 'coefficient:25'],
      ['credits_valides:33', 'statut:67'],
      ['observations:100'],
    ]);
  });

  it('les paires du module examens sur téléphone', () => {
    expect(pairesTelephone(examens.champs, 'FCFA')).toEqual([
      ['code_examen', 'date_examen'],
      ['code_ue'],
      ['session_examen'],
      ['salle_convocation', 'note_obtenue'],
      ['coefficient', 'credits_valides'],
      ['statut'],
      ['observations'],
    ]);
  });

  it('chaque rangée fait 100 % avec des parts d’au moins 10', () => {
    for (const id of ['module1', 'module2', 'module4', 'module5']) {
      for (const rangee of rangeesFormulaire(m(id).champs)) {
        expect(rangee.reduce((s, p) => s + p.pourcentage, 0)).toBe(100);
        expect(rangee.every((p) => p.pourcentage >= 10)).toBe(true);
      }
    }
  });
});
