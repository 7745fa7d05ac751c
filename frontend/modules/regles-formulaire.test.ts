import { describe, expect, it } from 'vitest';
import { moduleParId, type DefinitionChamp } from '../core/catalogue';
import {
  afficherNombre,
  indiceChamp,
  infobulleLibelle,
  libelleAffiche,
  lireSaisieNombre,
  pairesTelephone,
  placeholderChamp,
  rangeesFormulaire,
  verifierFormulaire,
} from './regles-formulaire';

const m = (id: string) => moduleParId(id)!;
const champ = (id: string, cle: string) => m(id).champs.find((c) => c.cle === cle)!;
const fine = (t: string) => t.replace(/_/g, '\u202f');

describe('libellés affichés', () => {
  it.each<[DefinitionChamp, string]>([
    [champ('module2', 'observations'), 'Consignes &'],
    [champ('module3', 'observations'), 'Points à revoir /'],
    [champ('module4', 'observations'), 'Pièces fournies &'],
    [champ('module1', 'montant_attendu'), 'Coût polycopiés (FCFA)'],
    [champ('module1', 'reste_a_payer'), 'Reste supports (FCFA)'],
    [champ('module1', 'code_ue'), 'Code UE'],
    [{ cle: 'x', libelle: 'montant (auto) de la caisse', type: 'texte' }, 'Montant de la caisse'],
    [{ cle: 'x', libelle: 'Adresse complète du domicile familial', type: 'texte' }, 'Adresse complète'],
    [{ cle: 'x', libelle: 'Nom du fournisseur principal, ville', type: 'texte' }, 'Nom du fournisseur'],
    [{ cle: 'x', libelle: '', type: 'texte' }, 'X'],
  ])('%#', (c, attendu) => expect(libelleAffiche(c, 'FCFA')).toBe(attendu));

  it('textes d’aide et d’exemple', () => {
    const table = [
      champ('module1', 'montant_attendu'),
      champ('module1', 'credits_ects'),
      champ('module3', 'note_obtenue'),
      champ('module1', 'observations'),
      champ('module1', 'intitule_ue'),
      champ('module1', 'reste_a_payer'),
      champ('module1', 'statut'),
      champ('module1', 'type_cours'),
    ].map((c) => [placeholderChamp(c), indiceChamp(c)]);
    expect(table).toEqual([
      ['Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
      ['Ex. 1', 'Renseigner : crédits ue'],
      ['Ex. 10,5', 'Renseigner : note sur 20'],
      ['Précisions ou notes (facultatif)', 'Notes facultatives'],
      ['Saisir intitulé matière', 'Renseigner : intitulé matière'],
      ['Saisir reste supports', 'Calcul automatique en temps réel'],
      ['Saisir statut ue', 'Choisir une option'],
      ['Saisir format cours', 'Choisir une option'],
    ]);
    const parenthese = { cle: 'x', libelle: 'Montant (en lettres)', type: 'texte' } as DefinitionChamp;
    expect(indiceChamp(parenthese)).toBe('En lettres');
    expect(indiceChamp({ ...parenthese, libelle: 'Montant (FCFA)' })).toBe('Renseigner : montant');
    expect(infobulleLibelle(champ('module1', 'statut'))).toBe('Statut UE — Choisir une option');
  });
});

describe('les champs numériques', () => {
  it.each([
    ['12,5', 'montant', 125],
    ['12,5', 'decimal', 12.5],
    ['1\u202f234 567', 'entier', 1234567],
    ['-3', 'montant', -3],
    ['-', 'decimal', ''],
    ['-.', 'decimal', ''],
    ['abc', 'entier', ''],
    ['1-2', 'entier', ''],
    ['', 'montant', ''],
  ] as const)('saisir %j dans un champ %s donne %j', (texte, type, attendu) =>
    expect(lireSaisieNombre(texte, type)).toBe(attendu),
  );

  it.each([
    [8500, 'montant', '8_500'],
    [1234567.9, 'montant', '1_234_567'],
    [-2500, 'entier', '-2_500'],
    [12345.678912, 'decimal', '12_345,6789'],
    [-0.5, 'decimal', '-0,5'],
    ['', 'montant', ''],
    ['n/a', 'decimal', 'n/a'],
  ] as const)('%j (%s) s’affiche %j', (valeur, type, attendu) => expect(afficherNombre(valeur, type)).toBe(fine(attendu)));
});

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

describe('les vérifications avant enregistrement', () => {
  const ue = m('module1');
  const valides = {
    code_ue: 'UE-1',
    intitule_ue: 'Droit',
    semestre_niveau: 'Master 1',
    type_cours: 'CM + TD',
    enseignant_amphi: 'Pr. X',
    credits_ects: 6,
    date_debut: '12/10/2026',
    montant_attendu: 8500,
    montant_verse: 3000,
    reste_a_payer: 5500,
    statut: 'En cours',
  };

  it('une fiche complète passe', () => expect(verifierFormulaire(ue, valides)).toEqual({}));

  it('toutes les erreurs à la fois, avec le libellé complet du catalogue', () => {
    const erreurs = verifierFormulaire(ue, {
      ...valides,
      statut: '',
      intitule_ue: '   ',
      montant_verse: -5,
      date_debut: '31/02/2026',
    });
    expect(erreurs).toEqual({
      intitule_ue: 'Le champ « Intitulé matière » est obligatoire.',
      date_debut: "La date 31/02/2026 n'existe pas dans le calendrier.",
      montant_verse: 'Le champ « Déjà acheté » ne peut pas être négatif.',
      statut: 'Le champ « Statut UE » est obligatoire.',
    });
  });

  it('une note négative est acceptée, un coefficient négatif non', () => {
    const examen = {
      code_examen: 'E',
      date_examen: '01/01/2026',
      code_ue: 'U',
      session_examen: 'Session normale',
      salle_convocation: 'A',
      note_obtenue: -2,
      coefficient: -1,
      credits_valides: 0,
      statut: 'Validée',
    };
    expect(verifierFormulaire(m('module3'), examen)).toEqual({
      coefficient: 'Le champ « Coefficient » ne peut pas être négatif.',
    });
  });
});
