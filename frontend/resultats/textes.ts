// Texts of the results screen, its dashboard card and its statement.

import type { EtatPeriode, EtatUnite, MotifVerification } from './calcul';

export const textesResultats = {
  titre: 'Résultats',
  intro:
    "Moyennes par UE et par semestre, crédits acquis, compensation et note nécessaire au rattrapage, calculées à partir de vos unités d'enseignement et de vos notes.",
  chargement: 'Calcul des résultats…',
  echecLecture: 'Lecture des notes impossible : ',
  aucuneUnite:
    "Aucune unité d'enseignement à compter : ajoutez vos UE (niveau, crédits) et vos notes d'examens pour voir vos résultats.",
  creditsAcquis: 'Crédits acquis',
  credits: (acquis: string, total: string) => `Crédits acquis : ${acquis} / ${total}`,
  moyenne: (valeur: string) => `Moyenne : ${valeur}`,
  moyenneAnnuelle: (annee: string, valeur: string) => `${annee} — moyenne annuelle : ${valeur}`,
  colonnes: {
    code: 'Code UE',
    intitule: 'Intitulé',
    credits: 'Crédits',
    moyenne: 'Moyenne',
    decision: 'Décision',
    requiseUnite: 'Note requise (UE)',
    requiseSemestre: 'Note requise (semestre)',
    fictive: 'Note fictive',
  },
  etatsPeriode: {
    validee: 'Validé',
    compensee: 'Validé par compensation',
    'compensee-annee': 'Validé par compensation annuelle',
    'non-validee': 'Non validé',
    incomplete: 'Incomplet',
  } satisfies Record<EtatPeriode, string>,
  etatsUnite: {
    validee: 'Validée',
    compensee: 'Compensée',
    'non-validee': 'Non validée',
    'sans-note': 'Sans note',
  } satisfies Record<EtatUnite, string>,
  eliminatoire: ' · éliminatoire',
  acquis: 'Acquis',
  impossible: 'Impossible',
  vide: '—',
  fictivePour: (code: string) => `Note fictive pour ${code}`,
  fictiveInvalide: 'Note de 0 à 20',
  simulation: "Simulation : les notes fictives ne sont jamais enregistrées et s'effacent quand vous quittez cet écran.",
  effacerFictives: 'Effacer les notes fictives',
  aVerifier: 'À vérifier',
  aVerifierIntro: "Ces fiches ne sont pas comptées dans les résultats tant qu'elles ne sont pas corrigées.",
  motifs: {
    'ue-inconnue': "Le code UE ne correspond à aucune unité d'enseignement",
    'ue-sans-credits': 'UE sans crédits',
    'ue-sans-code': 'UE sans code',
    'ue-en-double': 'Code UE en double',
    'niveau-inconnu': 'Niveau / semestre non reconnu',
    'note-hors-bornes': "Note hors de l'échelle 0 à 20",
    'note-illisible': 'Note illisible',
    'coefficient-illisible': 'Coefficient illisible ou négatif',
    'session-inconnue': 'Session non reconnue',
  } satisfies Record<MotifVerification, string>,
  ouvrirFiche: (reference: string) => `Ouvrir la fiche ${reference}`.trim(),
  releve: 'Relevé de résultats (PDF)',
  releveEnCours: 'Relevé en préparation…',
  regles: 'Règles de calcul',
  resumeRegles: (validation: string, rattrapage: string, annuelle: boolean, eliminatoire: string | null) =>
    [
      `Validation à ${validation}/20`,
      rattrapage,
      annuelle ? 'compensation annuelle' : 'sans compensation annuelle',
      eliminatoire === null ? 'sans note éliminatoire' : `note éliminatoire : ${eliminatoire}/20`,
    ].join(' · '),
  noteValidation: 'Note de validation (sur 20)',
  regleRattrapage: 'Note de rattrapage',
  remplacer: 'Remplace la note de session normale',
  meilleure: 'La meilleure des deux compte',
  compensationAnnuelle: "Compensation entre les deux semestres d'une année",
  noteEliminatoire: 'Note éliminatoire (vide : aucune)',
  enregistrerRegles: 'Enregistrer les règles',
  reglesEnregistrees: 'Règles de calcul enregistrées.',
  reglesInvalides: 'Les notes de validation et éliminatoire vont de 0 à 20.',
  echecRegles: 'Enregistrement des règles impossible : ',
} as const;

export const textesReleve = {
  titre: 'Relevé de résultats',
  entetes: ['Code UE', 'Intitulé', 'Crédits', 'Moyenne', 'Décision', 'Note requise'],
  moyenneAnnuelle: 'Moyenne annuelle',
  total: 'TOTAL',
} as const;
