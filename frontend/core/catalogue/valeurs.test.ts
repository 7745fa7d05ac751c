import { afterEach, describe, expect, it, vi } from 'vitest';
import { STATUT_ANNULE, appliquerCalcules, evaluerIndicateurs, moduleParId, valeursInitiales } from './index';
import type { DefinitionModule, ValeursFiche } from './types';

const module = (id: string) => moduleParId(id) as DefinitionModule;
const figures = (id: string, fiches: ValeursFiche[]) =>
  Object.fromEntries(evaluerIndicateurs(module(id), fiches).map((f) => [f.libelle, f.valeur]));

afterEach(() => {
  vi.useRealTimers();
});

describe('valeursInitiales', () => {
  it('fills generators, today, first options, empty texts and computed fields', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 10, 20, 9, 0, 0, 4821));
    expect(valeursInitiales(module('module1'))).toEqual({
      code_ue: `UNI-2026-${String(Date.now()).slice(-4)}`,
      intitule_ue: '',
      semestre_niveau: 'Licence 1 — S1',
      type_cours: 'CM + TD',
      enseignant_amphi: '',
      credits_ects: '',
      date_debut: '20/11/2026',
      montant_attendu: '',
      montant_verse: '',
      reste_a_payer: 0,
      statut: 'En cours',
      observations: '',
    });
  });
});

describe('appliquerCalcules', () => {
  it.each<[unknown, unknown, number]>([
    [6000, 3500, 2500],
    [6000, 8000, 0],
    ['9000', '1000', 8000],
    ['', '', 0],
    ['abc', 100, 0],
    [undefined, undefined, 0],
  ])('the balance of %j due and %j paid is %d', (attendu, verse, reste) => {
    for (const id of ['module1', 'module4']) {
      const valeurs = { montant_attendu: attendu, montant_verse: verse, reste_a_payer: -1, statut: 'x' };
      expect(appliquerCalcules(module(id), valeurs)).toEqual({ ...valeurs, reste_a_payer: reste });
    }
  });

  it('leaves the given values untouched', () => {
    const valeurs = { montant_attendu: 10, montant_verse: 4 };
    appliquerCalcules(module('module1'), valeurs);
    expect(valeurs).toEqual({ montant_attendu: 10, montant_verse: 4 });
  });
});

describe('key figures', () => {
  const paiements: ValeursFiche[] = [
    { montant_attendu: 8500, montant_verse: 8500, reste_a_payer: 0, statut: 'En cours' },
    { montant_attendu: 6000, montant_verse: 3500, reste_a_payer: 2500, statut: 'Prioritaire' },
    { montant_attendu: 9000, montant_verse: 1000, reste_a_payer: 8000, statut: STATUT_ANNULE },
    { montant_attendu: '', montant_verse: '', reste_a_payer: '', statut: 'En cours' },
  ];

  it('module 1 leaves cancelled records out of the sums but counts them', () => {
    expect(figures('module1', paiements)).toEqual({
      'Total encaissé': 12000,
      'Reste à recouvrer': 2500,
      'Cours & UE (En cours)': 2,
      'Total cours & ue': 4,
    });
    expect(evaluerIndicateurs(module('module1'), []).map((f) => f.estMontant)).toEqual([true, true, false, false]);
  });

  it('module 4 uses the same paid and remaining sums', () => {
    const fiches = paiements.map((f, i) => ({ ...f, statut: i === 0 ? 'Soldé' : f.statut }));
    expect(figures('module4', fiches)).toEqual({
      'Total encaissé': 12000,
      'Reste à recouvrer': 2500,
      'Frais & Admin (Soldé)': 1,
      'Total frais & admin': 4,
    });
  });

  it('modules 2 and 3 count their status exactly', () => {
    const fiches = [{ statut: 'À faire' }, { statut: 'A faire' }, { statut: 'Validée' }, {}];
    expect(figures('module2', fiches)).toEqual({ 'TD & Devoirs (À faire)': 1, 'Total td & devoirs': 4 });
    expect(figures('module3', fiches)).toEqual({ 'Examens (Validée)': 1, 'Total examens': 4 });
  });

  it('module 5 treats a record without direction as an outflow and skips cancelled ones', () => {
    const fiches: ValeursFiche[] = [
      { type_mouvement: 'Entrée', montant_mvt: 75000, statut: 'Encaissé' },
      { type_mouvement: 'ENTREE', montant_mvt: '1000', statut: 'Prévu' },
      { type_mouvement: 'Sortie', montant_mvt: 25000, statut: 'Payé' },
      { montant_mvt: 7500, statut: 'Payé' },
      { type_mouvement: 'Entrée', montant_mvt: 50000, statut: STATUT_ANNULE },
      { type_mouvement: 'Sortie', montant_mvt: 4000, statut: STATUT_ANNULE },
    ];
    expect(figures('module5', fiches)).toEqual({
      'Total entrées': 76000,
      'Total sorties': 32500,
      'Solde net': 43500,
      'Budget (Encaissé)': 1,
    });
  });
});
