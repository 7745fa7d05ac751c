import { describe, expect, it } from 'vitest';
import { couleursUnites, elementsAgenda, jourDepuisTexte, lundiDe, placerJour, semaine, type ElementAgenda } from './agenda';

const jour = (t: string) => jourDepuisTexte(t)!;

describe('days', () => {
  it('reads calendar days only, and finds the Monday of any day', () => {
    expect(jourDepuisTexte('14/12/2026')).toBe(Date.UTC(2026, 11, 14) / 86_400_000);
    for (const faux of ['31/02/2026', '2026-12-14', '', 12, null]) expect(jourDepuisTexte(faux)).toBeNull();
    // 14/12/2026 is a Monday; the Sunday after belongs to its week
    expect(lundiDe(jour('14/12/2026'))).toBe(jour('14/12/2026'));
    expect(lundiDe(jour('20/12/2026'))).toBe(jour('14/12/2026'));
    expect(lundiDe(jour('21/12/2026'))).toBe(jour('21/12/2026'));
  });
});

describe('elementsAgenda', () => {
  const tables = {
    unites: [],
    planning: [
      {
        id: 'p1',
        date_echeance: '15/12/2026',
        type_activite: 'Travaux dirigés (TD)',
        sujet_travail: 'Série 3',
        heure_debut: '08:00',
        heure_fin: '10:00',
        code_ue: 'UE-1',
      },
      {
        id: 'p2',
        date_echeance: '16/12/2026',
        type_activite: 'Devoir sur table (DST)',
        sujet_travail: 'DST',
        statut: 'Rendu / Fait',
      },
      { id: 'p3', date_echeance: 'demain', type_activite: 'Travaux dirigés (TD)' },
      { id: 'p4', date_echeance: '17/12/2026', sujet_travail: { pas: 'un texte' }, heure_debut: 'midi' },
      { date_echeance: '17/12/2026' },
    ],
    examens: [{ id: 'e1', date_examen: '18/12/2026', session_examen: 'Session normale', code_ue: 'UE-1' }],
    frais: [
      { id: 'f1', date_echeance: '19/12/2026', designation_frais: 'Inscription', montant_attendu: 50000, montant_verse: 20000 },
      { id: 'f2', date_echeance: '19/12/2026', designation_frais: 'Carte', montant_attendu: 5000, montant_verse: 5000 },
    ],
  };

  it('takes classes, homework, exams and fees still to pay; leaves out what has no date or id', () => {
    const elements = elementsAgenda(tables);
    expect(elements.map((e) => [e.id, e.genre, e.fait])).toEqual([
      ['p1', 'seance', false],
      ['p2', 'devoir', true],
      ['p4', 'seance', false],
      ['e1', 'examen', false],
      ['f1', 'frais', false],
    ]);
    expect(elements[0]!.horaire).toEqual({ debut: 480, fin: 600 });
    // a value of the wrong kind reads as nothing, never throws
    expect(elements[2]).toMatchObject({ horaire: null, titre: '{"pas":"un texte"}' });
  });

  it('puts each item on its day of the week, timed ones placed and the others listed', () => {
    const jours = semaine(elementsAgenda(tables), jour('14/12/2026'));
    expect(jours.map((j) => [j.places.map((p) => p.element.id), j.sansHoraire.map((e) => e.id)])).toEqual([
      [[], []],
      [['p1'], []],
      [[], ['p2']],
      [[], ['p4']],
      [[], ['e1']],
      [[], ['f1']],
      [[], []],
    ]);
    expect(semaine(elementsAgenda(tables), jour('21/12/2026')).every((j) => j.places.length + j.sansHoraire.length === 0)).toBe(
      true,
    );
  });
});

describe('placerJour', () => {
  const element = (id: string, debut: number, fin: number | null): ElementAgenda => ({
    id,
    table: 't',
    genre: 'seance',
    jour: 0,
    horaire: { debut, fin },
    titre: id,
    ue: '',
    lieu: '',
    fait: false,
  });

  it('shares the width among overlapping items only', () => {
    const places = placerJour([
      element('a', 480, 600),
      element('b', 540, 660),
      element('c', 600, 720),
      element('d', 780, null),
      element('e', 800, 860),
    ]);
    expect(places.map((p) => [p.element.id, p.colonne, p.colonnes])).toEqual([
      ['a', 0, 2],
      ['b', 1, 2],
      ['c', 0, 2],
      ['d', 0, 2],
      ['e', 1, 2],
    ]);
    expect(placerJour([element('seul', 480, 540)]).map((p) => [p.colonne, p.colonnes])).toEqual([[0, 1]]);
  });
});

it('gives each unit the same colour whatever the order of its records', () => {
  const a = couleursUnites([{ code_ue: 'UE-B' }, { code_ue: 'UE-A' }, { code_ue: '' }]);
  const b = couleursUnites([{ code_ue: 'UE-A' }, { code_ue: 'UE-B' }]);
  expect([...a]).toEqual([...b]);
  expect(a.get('UE-A')).toBe(0);
});
