import { describe, expect, it } from 'vitest';
import { moduleParId, type ValeursFiche } from '../core/catalogue';
import { colonnesEtroites, lireVersion } from '../core/catalogue/presentation';
import {
  filtrerEntrees,
  indicateursVisibles,
  preparerEntrees,
  texteCompteur,
  totauxEtroits,
  triApresClic,
  trierEntrees,
} from './regles-liste';
import { textesFiche } from './textes';

const m = (id: string) => moduleParId(id)!;
const codes = (entrees: { fiche: ValeursFiche }[], cle: string) => entrees.map((e) => e.fiche[cle]);

describe('la recherche', () => {
  const fiches = preparerEntrees([
    { id: 'a1b2c3d4-0000', code_ue: 'UE-1', statut: 'Validée', observations: 'Révision ÉLECTRIQUE du Réseau' },
    { id: 'ffee0000-1111', code_ue: 'UE-2', statut: 'En cours', observations: 'rien' },
    { id: 'ffee0000-2222', code_ue: 'UE-3', statut: 'Validée', observations: '' },
  ]);

  it.each([
    ['electrique', ['UE-1']],
    ['  RESEAU ', ['UE-1']],
    ['b2c3', ['UE-1']], // part of an id
    ['ffee0000', ['UE-2', 'UE-3']],
    ['introuvable', []],
  ])('« %s » trouve %j', (recherche, attendus) => {
    expect(codes(filtrerEntrees(fiches, recherche, 'TOUS', 'statut'), 'code_ue')).toEqual(attendus);
  });

  it('le filtre de statut compare exactement, et se combine à la recherche', () => {
    expect(codes(filtrerEntrees(fiches, '', 'Validée', 'statut'), 'code_ue')).toEqual(['UE-1', 'UE-3']);
    expect(codes(filtrerEntrees(fiches, 'ffee', 'Validée', 'statut'), 'code_ue')).toEqual(['UE-3']);
    expect(filtrerEntrees(fiches, '', 'Valid', 'statut')).toEqual([]);
  });
});

describe('le tri par type', () => {
  const planning = m('module2');
  it('les dates dans l’ordre du calendrier, même quand les textes comparent autrement', () => {
    const entrees = preparerEntrees([
      { date_echeance: '03/12/2026' },
      { date_echeance: '28/11/2026' },
      { date_echeance: '05/01/2027' },
    ]);
    expect(codes(trierEntrees(planning, entrees, 'date_echeance', 'asc'), 'date_echeance')).toEqual([
      '28/11/2026',
      '03/12/2026',
      '05/01/2027',
    ]);
    expect(codes(trierEntrees(planning, entrees, 'date_echeance', 'desc'), 'date_echeance')).toEqual([
      '05/01/2027',
      '03/12/2026',
      '28/11/2026',
    ]);
  });

  it('les nombres comme des nombres (vide = 0), le texte en collation française', () => {
    const notes = preparerEntrees([{ note_obtenue: 9 }, { note_obtenue: 10.5 }, { note_obtenue: '' }, { note_obtenue: 100 }]);
    expect(codes(trierEntrees(m('module3'), notes, 'note_obtenue', 'asc'), 'note_obtenue')).toEqual(['', 9, 10.5, 100]);
    const sujets = preparerEntrees([
      { sujet_travail: 'zèbre' },
      { sujet_travail: 'Équation' },
      { sujet_travail: 'ecole' },
      { sujet_travail: 'abc' },
    ]);
    expect(codes(trierEntrees(planning, sujets, 'sujet_travail', 'asc'), 'sujet_travail')).toEqual([
      'abc',
      'ecole',
      'Équation',
      'zèbre',
    ]);
  });

  it('les égalités gardent l’ordre de chargement dans les deux sens', () => {
    const entrees = preparerEntrees([
      { n: 1, type_activite: 'B' },
      { n: 2, type_activite: 'A' },
      { n: 3, type_activite: 'B' },
      { n: 4, type_activite: 'A' },
    ]);
    expect(codes(trierEntrees(planning, entrees, 'type_activite', 'asc'), 'n')).toEqual([2, 4, 1, 3]);
    expect(codes(trierEntrees(planning, entrees, 'type_activite', 'desc'), 'n')).toEqual([1, 3, 2, 4]);
    expect(codes(trierEntrees(planning, entrees, null, 'desc'), 'n')).toEqual([1, 2, 3, 4]);
  });

  it('un clic sur la même colonne inverse, sur une autre part en ascendant', () => {
    expect(triApresClic('a', 'asc', 'a')).toEqual({ colonne: 'a', sens: 'desc' });
    expect(triApresClic('a', 'desc', 'a')).toEqual({ colonne: 'a', sens: 'asc' });
    expect(triApresClic('a', 'desc', 'b')).toEqual({ colonne: 'b', sens: 'asc' });
  });
});

describe('les totaux étroits', () => {
  it('les totaux étroits somment les colonnes d’argent des lignes visibles', () => {
    const colonnes = colonnesEtroites(m('module4'));
    const fiches = [
      { montant_attendu: 35000 },
      { montant_attendu: '10000' },
      { montant_attendu: 'abc' },
      { montant_attendu: 0.5 },
    ];
    expect(totauxEtroits(colonnes, fiches, 'FCFA')).toEqual({ montant_attendu: '45\u00a0001 FCFA' });
    expect(totauxEtroits(colonnes, [], 'FCFA')).toBeNull();
    expect(totauxEtroits(colonnesEtroites(m('module2')), fiches, 'FCFA')).toBeNull();
  });
});

describe('compteur et chiffres clés', () => {
  it('le compteur', () => {
    expect(texteCompteur(0, false, false)).toBe('0 élément');
    expect(texteCompteur(1, true, false)).toBe('1 élément (exemples)');
    expect(texteCompteur(3, false, true)).toBe('3 éléments · Lecture seule');
  });

  it('les chiffres clés ignorent les exemples dès qu’une vraie fiche est visible', () => {
    const ue = m('module1');
    const exemples = [
      { est_exemple: true, montant_verse: 1000, reste_a_payer: 0, statut: 'En cours' },
      { est_exemple: true, montant_verse: 500, reste_a_payer: 0, statut: 'Validée' },
    ];
    expect(indicateursVisibles(ue, exemples, 'FCFA').map((i) => i.texte)).toEqual(['1\u00a0500 FCFA', '0 FCFA', '1', '2']);
    const avecReelle = [...exemples, { est_exemple: false, montant_verse: 20, reste_a_payer: 5, statut: 'Validée' }];
    expect(indicateursVisibles(ue, avecReelle, 'FCFA').map((i) => i.texte)).toEqual(['20 FCFA', '5 FCFA', '0', '1']);
  });
});

describe('la version d’une fiche', () => {
  it.each<[unknown, string]>([
    [1, 'Version 1'],
    [0, 'Version 0'],
    ['4', 'Version 4'],
    ['x', 'Version —'],
    [{}, 'Version —'],
    [-1, 'Version —'],
    [2.5, 'Version —'],
    [undefined, 'Version —'],
  ])('la version %j se lit « %s »', (version, attendu) => {
    expect(textesFiche.version(lireVersion(version))).toBe(attendu);
  });
});
