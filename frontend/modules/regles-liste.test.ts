import { describe, expect, it } from 'vitest';
import { catalogueModules, moduleParId, type ValeursFiche } from '../core/catalogue';
import {
  alignementParDefaut,
  colonnesEtroites,
  couleurBadge,
  filtrerEntrees,
  indicateursVisibles,
  libelleFiche,
  preparerEntrees,
  texteCompteur,
  lireVersion,
  totauxEtroits,
  triApresClic,
  trierEntrees,
  valeurAffichee,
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

describe('les colonnes', () => {
  it('alignements par défaut des colonnes de chaque module', () => {
    const alignements = Object.fromEntries(
      catalogueModules.map((mod) => [mod.id, mod.colonnes.map((c) => alignementParDefaut(mod.champs.find((f) => f.cle === c)!))]),
    );
    expect(alignements).toEqual({
      module1: ['center', 'left', 'left', 'right', 'center', 'right'],
      module2: ['center', 'center', 'center', 'left', 'left', 'left'],
      module3: ['center', 'center', 'center', 'left', 'right', 'right'],
      // categorie_frais and designation_frais contain "frais"
      module4: ['center', 'center', 'right', 'right', 'right', 'right'],
      module5: ['center', 'center', 'left', 'left', 'left', 'left'],
    });
  });

  it('les colonnes étroites et leurs libellés courts pour les cinq modules', () => {
    const etroites = catalogueModules.map((mod) => colonnesEtroites(mod).map((c) => `${c.libelle}:${c.alignement}`));
    expect(etroites).toEqual([
      ['Code UE:left', 'Intitulé:left', 'Coût:right'],
      ['Réf. séance:left', 'Date:center', 'Code UE:left'],
      ['Réf. épreuve:left', 'Date:center', 'Code UE:left'],
      ['Réf.:left', 'Date:center', 'Montant:right'],
      ['Réf. pièce:left', 'Date:center', 'Sens flux:left'],
    ]);
  });

  it('une colonne de statut passe en dernier, l’argent juste avant', () => {
    const mod = { ...m('module4'), colonnes: ['reference_dossier', 'statut', 'date_echeance', 'reste_a_payer', 'montant_verse'] };
    // "reste" is not money here: only the paid amount is
    expect(colonnesEtroites(mod).map((c) => c.cle)).toEqual(['reference_dossier', 'montant_verse', 'statut']);
  });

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

describe('badges, libellés, compteur, chiffres clés', () => {
  it.each([
    ['Validée', 'vert'],
    ['Payé', 'vert'],
    ['En cours', 'orange'],
    ['En attente', 'orange'],
    ['Annulée', 'rouge'],
    ['Archivé', 'gris'],
    ['Rattrapage', 'bleu'],
    ['À régler', 'bleu'],
  ])('%s est %s', (statut, couleur) => expect(couleurBadge(statut)).toBe(couleur));

  it.each([
    ['module1', { code_ue: ' UE-7 ', intitule_ue: 'X' }, 'UE-7'],
    ['module2', { code_seance: 'TD-1', code_ue: 'UE-7' }, 'TD-1'],
    ['module4', { code_ue: 'UE-7', reference_dossier: 'ADM-1' }, 'ADM-1'],
    ['module5', { reference_mvt: 'BDG-1', designation: 'Loyer' }, 'Loyer'],
    ['module3', { id: 'abc', code_examen: '' }, 'abc'],
  ])('le libellé d’une fiche de %s', (id, fiche, attendu) => expect(libelleFiche(m(id), fiche)).toBe(attendu));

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

describe('les valeurs abîmées', () => {
  const ue = m('module1');
  const texte = ue.champs.find((c) => c.cle === 'intitule_ue');
  const montant = ue.champs.find((c) => c.cle === 'montant_attendu');
  const cycle: Record<string, unknown> = { a: 1 };
  cycle.soi = cycle;
  const listeCyclique: unknown[] = ['a'];
  listeCyclique.push(listeCyclique);

  it.each<[string, typeof texte, unknown, string]>([
    ['un texte', texte, 'Droit', 'Droit'],
    ['un nombre', texte, 6, '6'],
    ['un montant', montant, 8500, '8\u00a0500 FCFA'],
    ['un montant en texte', montant, '8500', '8\u00a0500 FCFA'],
    ['une valeur vide', texte, '', ''],
    ['une valeur absente', montant, undefined, ''],
    ['une liste', texte, ['CM', 'TD', 3], 'CM, TD, 3'],
    ['un objet', texte, { salle: 'B12', places: 40 }, '{"salle":"B12","places":40}'],
    ['un objet à la place d’un montant', montant, { montant: 5 }, '{"montant":5}'],
    ['une liste d’objets', texte, [{ a: 1 }, 'b'], '{"a":1}, b'],
    ['une liste vide', texte, [], '—'],
    ['un objet vide', texte, {}, '—'],
    ['un objet qui se contient', texte, cycle, '—'],
    ['une liste qui se contient', texte, listeCyclique, 'a'],
    ['une valeur binaire', texte, new Uint8Array([1, 2]), '—'],
  ])('%s', (_cas, champ, valeur, attendu) => {
    expect(valeurAffichee(champ, valeur, 'FCFA')).toBe(attendu);
  });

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
