import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { lireSaisieNombre, verifierFormulaire } from './regles-formulaire';

const m = (id: string) => moduleParId(id)!;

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

  it("les heures d'une séance : facultatives, lues sur 24 h, la fin après le début", () => {
    const seance = {
      code_seance: 'S',
      date_echeance: '07/12/2026',
      code_ue: 'U',
      type_activite: 'Travaux dirigés (TD)',
      sujet_travail: 'Série 1',
      salle_amphi: 'TD 8',
      heures_prevues: 2,
      statut: 'À faire',
    };
    expect(verifierFormulaire(m('module2'), seance)).toEqual({});
    expect(verifierFormulaire(m('module2'), { ...seance, heure_debut: '14h', heure_fin: '16:00' })).toEqual({});
    expect(verifierFormulaire(m('module2'), { ...seance, heure_debut: '14:00', heure_fin: '13:00' })).toEqual({
      heure_fin: "L'heure de fin doit être après l'heure de début.",
    });
    expect(verifierFormulaire(m('module2'), { ...seance, heure_debut: '25:00' })).toEqual({
      heure_debut: 'Format attendu : HH:MM sur 24 heures (ex. 14:30).',
    });
  });
});
