import { describe, expect, it } from 'vitest';
import type { ValeursFiche } from '../core/catalogue';
import { budgetMensuel } from './budget-mensuel';

let numero = 0;
const operation = (date: string, sens: unknown, montant: unknown, statut = 'Payé'): ValeursFiche => ({
  id: `op-${++numero}`,
  date_mvt: date,
  type_mouvement: sens,
  montant_mvt: montant,
  statut,
});
const frais = (date: string, attendu: number, verse: number, statut = 'Partiel'): ValeursFiche => ({
  id: `fr-${++numero}`,
  reference_dossier: `ADM-${numero}`,
  designation_frais: `Frais ${numero}`,
  date_echeance: date,
  montant_attendu: attendu,
  montant_verse: verse,
  statut,
});

describe('les mois du budget', () => {
  it('entrées et sorties par mois, solde en fin de mois, les mois sans opération compris ; les annulées ne comptent pas', () => {
    const budget = budgetMensuel(
      [
        operation('05/11/2026', 'Entrée', 75000, 'Encaissé'),
        operation('07/11/2026', 'Sortie', 25000),
        operation('18/11/2026', 'sortie', '7500'),
        operation('02/01/2027', 'entrée', 40000),
        // no direction: an outflow, as the module counts it
        operation('20/01/2027', undefined, 10000),
        operation('21/01/2027', 'Entrée', 99999, 'Annulée'),
      ],
      [],
    )!;
    expect(budget.mois).toEqual([
      { mois: '2026-11', entrees: 75000, sorties: 32500, solde: 42500 },
      { mois: '2026-12', entrees: 0, sorties: 0, solde: 42500 },
      { mois: '2027-01', entrees: 40000, sorties: 10000, solde: 72500 },
    ]);
    expect(budget.moisAVenir).toEqual([]);
  });

  it('les 12 derniers mois qui ont des opérations, le solde comptant les plus anciennes', () => {
    const budget = budgetMensuel(
      [
        operation('15/01/2025', 'Entrée', 1000),
        operation('15/02/2025', 'Sortie', 300),
        operation('10/03/2025', 'Entrée', 50),
        operation('28/02/2026', 'Sortie', 20),
      ],
      [],
    )!;
    expect(budget.mois.map((m) => m.mois)).toEqual([
      '2025-03', '2025-04', '2025-05', '2025-06', '2025-07', '2025-08',
      '2025-09', '2025-10', '2025-11', '2025-12', '2026-01', '2026-02',
    ]); // prettier-ignore
    expect(budget.mois[0]).toEqual({ mois: '2025-03', entrees: 50, sorties: 0, solde: 750 });
    expect(budget.mois.at(-1)).toEqual({ mois: '2026-02', entrees: 0, sorties: 20, solde: 730 });
  });

  it('les échéances de frais restant à payer, jusqu’à 6 mois après le dernier mois, qui allongent l’axe', () => {
    const budget = budgetMensuel(
      [operation('05/11/2026', 'Entrée', 75000)],
      [
        frais('10/01/2027', 3000, 0, 'À régler'),
        frais('15/12/2026', 10000, 5000),
        frais('30/10/2026', 35000, 35000, 'Soldé'),
        frais('15/11/2026', 8000, 9000),
        frais('20/11/2026', 4000, 0, 'Annulée'),
        frais('01/06/2027', 5000, 0),
        frais('31/10/2026', 5000, 0),
        frais('pas de date', 5000, 0),
      ],
    )!;
    expect(budget.echeances).toEqual([
      { date: '2026-12-15', reference: expect.any(String), designation: expect.any(String), reste: 5000 },
      { date: '2027-01-10', reference: expect.any(String), designation: expect.any(String), reste: 3000 },
    ]);
    expect(budget.moisAVenir).toEqual(['2026-12', '2027-01']);
  });

  it('une opération sans date lisible est mise à part ; aucune opération datée, pas de graphique', () => {
    const budget = budgetMensuel([operation('31/02/2026', 'Entrée', 10), operation('01/03/2026', 'Sortie', 5)], [])!;
    expect(budget.sansDate).toBe(1);
    expect(budget.mois).toEqual([{ mois: '2026-03', entrees: 0, sorties: 5, solde: -5 }]);
    expect(budgetMensuel([operation('', 'Entrée', 10)], [frais('01/01/2027', 10, 0)])).toBeNull();
  });
});
