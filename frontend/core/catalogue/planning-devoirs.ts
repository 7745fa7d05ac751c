// Module 2: timetable sessions, tutorials and homework.

import { champObservations, codeGenere, compterStatut, compterTout, dateDuJour } from './formules';
import type { DefinitionModule } from './types';

export const modulePlanningDevoirs: DefinitionModule = {
  id: 'module2',
  nom: 'Emploi du temps, TD et devoirs',
  nomCourt: 'TD & Devoirs',
  icone: 'calendrier',
  table: 'planning_devoirs',
  objetCentral: 'Séance / Devoir TD',
  champs: [
    { cle: 'code_seance', libelle: 'Réf. séance', type: 'texte', obligatoire: true, court: true, auto: codeGenere('PLA') },
    { cle: 'date_echeance', libelle: 'Date séance / rendu', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    { cle: 'code_ue', libelle: 'Code UE', type: 'reference', obligatoire: true, court: true, reference: 'unites_enseignement' },
    {
      cle: 'type_activite',
      libelle: 'Type activité',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Travaux dirigés (TD)',
        'Devoir sur table (DST)',
        'Exposé / Groupe',
        'Cours magistral (CM)',
        'Travaux pratiques (TP)',
        'Révision examen',
      ],
    },
    { cle: 'sujet_travail', libelle: 'Sujet / Chapitre', type: 'texte', obligatoire: true },
    { cle: 'salle_amphi', libelle: 'Salle / Horaire', type: 'texte', obligatoire: true, court: true },
    { cle: 'heures_prevues', libelle: 'Heures étude', type: 'entier', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Avancement',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['À faire', 'En cours', 'Urgent', 'Rendu / Fait'],
    },
    champObservations('Consignes & bibliographie'),
  ],
  colonnes: ['code_seance', 'date_echeance', 'code_ue', 'type_activite', 'sujet_travail', 'salle_amphi'],
  triDefaut: { colonne: 'date_echeance', sens: 'asc' },
  indicateurs: [
    { libelle: 'TD & Devoirs (À faire)', formule: compterStatut('À faire') },
    { libelle: 'Total td & devoirs', formule: compterTout },
  ],
  documents: [
    {
      id: 'planning-td-devoirs-a4',
      nom: 'Planning hebdomadaire des cours, TD et devoirs à rendre A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_seance: 'TD-SDX-101',
      date_echeance: '03/12/2026',
      code_ue: 'UE-L2-301',
      type_activite: 'Exposé / Groupe',
      sujet_travail: "Commentaire d'arrêt sur la séparation des pouvoirs",
      salle_amphi: 'Salle TD 08 · 14h00-16h00',
      heures_prevues: 4,
      statut: 'En cours',
      observations: 'Travail en binôme avec Salomba M. ; plan détaillé à imprimer en 2 exemplaires.',
    },
    {
      code_seance: 'TD-SDX-102',
      date_echeance: '05/12/2026',
      code_ue: 'UE-L2-302',
      type_activite: 'Devoir sur table (DST)',
      sujet_travail: 'Modèle IS-LM et multiplicateur budgétaire',
      salle_amphi: 'Amphi B · 09h00-11h00',
      heures_prevues: 6,
      statut: 'Urgent',
      observations: 'Revoir fiches TD n°1 à n°4 et anciens sujets de 2024 et 2025.',
    },
    {
      code_seance: 'TD-SDX-103',
      date_echeance: '28/11/2026',
      code_ue: 'UE-L2-303',
      type_activite: 'Travaux dirigés (TD)',
      sujet_travail: 'Série n°3 — Lois binomiale et normale',
      salle_amphi: 'Salle TD 14 · 10h30-12h30',
      heures_prevues: 3,
      statut: 'Rendu / Fait',
      observations: 'Exercices corrigés au tableau ; participation notée 16/20.',
    },
  ],
};
