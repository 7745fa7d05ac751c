import { describe, expect, it } from 'vitest';
import type { ElementAgenda, GenreElement } from './agenda';
import { aVenir, quand } from './a-venir';

const element = (id: string, genre: GenreElement, jour: number, extra: Partial<ElementAgenda> = {}): ElementAgenda => ({
  id,
  table: 't',
  genre,
  jour,
  horaire: null,
  titre: id,
  ue: '',
  lieu: '',
  fait: false,
  ...extra,
});

describe('aVenir', () => {
  const aujourdhui = 100;
  const { coursDuJour, echeances } = aVenir(
    [
      element('cours-apres-midi', 'seance', 100, { horaire: { debut: 840, fin: 960 } }),
      element('cours-sans-heure', 'seance', 100),
      element('cours-matin', 'seance', 100, { horaire: { debut: 480, fin: 600 } }),
      element('cours-demain', 'seance', 101),
      element('devoir-demain', 'devoir', 101),
      element('devoir-rendu', 'devoir', 102, { fait: true }),
      element('devoir-oublie', 'devoir', 95),
      element('devoir-rendu-passe', 'devoir', 95, { fait: true }),
      element('examen-passe', 'examen', 99),
      element('examen-j7', 'examen', 107),
      element('examen-j8', 'examen', 108),
      element('frais-impaye', 'frais', 90),
      element('frais-aujourdhui', 'frais', 100),
    ],
    aujourdhui,
  );

  it("today's classes in time order, those without a time last", () => {
    expect(coursDuJour.map((e) => e.id)).toEqual(['cours-matin', 'cours-apres-midi', 'cours-sans-heure']);
  });

  it('the next seven days and what is late, late first; nothing done, no past exam', () => {
    expect(echeances.map((e) => [e.element.id, quand(e)])).toEqual([
      ['frais-impaye', 'en retard'],
      ['devoir-oublie', 'en retard'],
      ['frais-aujourdhui', "aujourd'hui"],
      ['devoir-demain', 'demain'],
      ['examen-j7', 'dans 7 jours'],
    ]);
  });
});
