import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { formaterMontant } from '../core/montants';
import { colonnesSouplesLarges, plafondsTexte, textesColonne } from './largeurs-larges';
import { colonnesLarges } from './regles-alignement';

const souples = (id: string) => colonnesSouplesLarges(colonnesLarges(moduleParId(id)!)).map((c) => c.cle);

describe('colonnesSouplesLarges', () => {
  it('cuts only the text columns after the first: never a code in first place, a date, a number, an amount', () => {
    expect(souples('module2')).toEqual(['code_ue', 'type_activite', 'sujet_travail', 'salle_amphi']);
    expect(souples('module1')).toEqual(['intitule_ue', 'semestre_niveau']);
    expect(souples('module4')).toEqual(['categorie_frais', 'designation_frais']);
  });

  it('measures each text a column shows once, as the list shows it', () => {
    const montant = colonnesLarges(moduleParId('module4')!).find((c) => c.cle === 'montant_attendu')!;
    const fiches = [{ montant_attendu: 1500 }, { montant_attendu: 1500 }, { montant_attendu: '' }];
    expect(textesColonne(montant, fiches, 'FCFA')).toEqual([formaterMontant(1500, 'FCFA'), '']);
  });
});

describe('plafondsTexte', () => {
  it.each([
    // all fits: each text whole, whatever is left over
    ['room for all', [80, 200, 150], 500, 96, [80, 200, 150]],
    ['exactly', [80, 200, 150], 430, 96, [80, 200, 150]],
    // 400 for 430: the longest alone gives way, to what the two others leave it
    ['the longest first', [80, 200, 150], 400, 96, [80, 170, 150]],
    // 330: 80 whole, then 250 / 2 = 125 for the two others
    ['two cut to one level', [80, 200, 150], 330, 96, [80, 125, 125]],
    // no room: each keeps the floor, a short text whole
    ['the floor', [80, 200, 150], 120, 96, [80, 96, 96]],
    ['room below zero', [300], -50, 96, [96]],
    ['no column', [], 300, 96, []],
  ])('%s', (_cas, souhaits, place, plancher, attendu) => {
    expect(plafondsTexte(souhaits, place, plancher)).toEqual(attendu);
  });
});
