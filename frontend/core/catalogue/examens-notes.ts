// Module 3: examinations, marks and resits. "Note sur 20" is only a label: no rule keeps
// the mark within 0 to 20.

import { champObservations, codeGenere, compterStatut, compterTout, dateDuJour } from './formules';
import type { DefinitionModule } from './types';

export const moduleExamensNotes: DefinitionModule = {
  id: 'module3',
  nom: 'Examens, notes et rattrapages',
  nomCourt: 'Examens',
  icone: 'inventaire',
  table: 'examens_notes',
  objetCentral: 'Épreuve / Note',
  champs: [
    { cle: 'code_examen', libelle: 'Réf. épreuve', type: 'texte', obligatoire: true, court: true, auto: codeGenere('EXA') },
    { cle: 'date_examen', libelle: 'Date épreuve', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    { cle: 'code_ue', libelle: 'Code UE', type: 'reference', obligatoire: true, court: true, reference: 'unites_enseignement' },
    {
      cle: 'session_examen',
      libelle: 'Session',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Contrôle continu (CC)', 'Session normale', 'Session de rattrapage', 'Soutenance / Mémoire'],
    },
    { cle: 'salle_convocation', libelle: 'Amphi / Table', type: 'texte', obligatoire: true, court: true },
    { cle: 'note_obtenue', libelle: 'Note sur 20', type: 'decimal', obligatoire: true, court: true },
    { cle: 'coefficient', libelle: 'Coefficient', type: 'entier', obligatoire: true, court: true },
    { cle: 'credits_valides', libelle: 'Crédits acquis', type: 'entier', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Décision jury',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Validée', 'À composer', 'Rattrapage', 'En attente'],
    },
    champObservations('Points à revoir / Réclamation'),
  ],
  colonnes: ['code_examen', 'date_examen', 'code_ue', 'session_examen', 'note_obtenue', 'credits_valides'],
  triDefaut: { colonne: 'date_examen', sens: 'desc' },
  indicateurs: [
    { libelle: 'Examens (Validée)', formule: compterStatut('Validée') },
    { libelle: 'Total examens', formule: compterTout },
  ],
  documents: [
    {
      id: 'releve-personnel-notes-a4',
      nom: 'Relevé personnel de notes, crédits et rattrapages A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_examen: 'EXM-SDX-201',
      date_examen: '20/11/2026',
      code_ue: 'UE-L2-303',
      session_examen: 'Contrôle continu (CC)',
      salle_convocation: 'Salle TD 14 · Place 27',
      note_obtenue: 14.5,
      coefficient: 2,
      credits_valides: 4,
      statut: 'Validée',
      observations: 'Très bonne maîtrise des probabilités ; avance confortable pour la session normale.',
    },
    {
      code_examen: 'EXM-SDX-202',
      date_examen: '18/01/2027',
      code_ue: 'UE-L2-301',
      session_examen: 'Session normale',
      salle_convocation: 'Grand Amphi 600 · Rangée C',
      note_obtenue: 0,
      coefficient: 3,
      credits_valides: 0,
      statut: 'À composer',
      observations: "Se présenter 30 min avant avec carte d'étudiant et quittance d'inscription.",
    },
    {
      code_examen: 'EXM-SDX-203',
      date_examen: '19/06/2026',
      code_ue: 'UE-L2-302',
      session_examen: 'Session de rattrapage',
      salle_convocation: 'Amphi B · Place 12',
      note_obtenue: 8.5,
      coefficient: 3,
      credits_valides: 0,
      statut: 'Rattrapage',
      observations: "UE à repasser en priorité absolue ; exercices d'équilibre macro à retravailler.",
    },
  ],
};
