// Module 5: grant, budget and student life. A record is an inflow when its direction,
// lower-cased, contains "entr"; every other record, one without a direction included, is
// an outflow.

import { enNombre } from '../montants';
import { STATUT_ANNULE, champObservations, codeGenere, compterStatut, dateDuJour } from './formules';
import type { DefinitionModule, ValeursFiche } from './types';

export function estEntree(fiche: ValeursFiche): boolean {
  return String(fiche.type_mouvement ?? '')
    .toLowerCase()
    .includes('entr');
}

const retenues = (fiches: readonly ValeursFiche[]) => fiches.filter((f) => f.statut !== STATUT_ANNULE);
const montant = (fiche: ValeursFiche) => enNombre(fiche.montant_mvt);

export const moduleBudgetEtudiant: DefinitionModule = {
  id: 'module5',
  nom: 'Bourse, budget et vie étudiante',
  nomCourt: 'Budget',
  icone: 'banque',
  table: 'budget_etudiant',
  objetCentral: 'Opération budget étudiant',
  champs: [
    { cle: 'reference_mvt', libelle: 'Réf. pièce', type: 'texte', obligatoire: true, court: true, auto: codeGenere('CAI') },
    { cle: 'date_mvt', libelle: 'Date opération', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    {
      cle: 'code_ue',
      libelle: 'UE / Période liée',
      type: 'reference',
      obligatoire: true,
      court: true,
      reference: 'unites_enseignement',
    },
    {
      cle: 'type_mouvement',
      libelle: 'Sens flux',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Entrée', 'Sortie'],
    },
    {
      cle: 'rubrique_budget',
      libelle: 'Catégorie budget',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Bourse universitaire',
        'Aide familiale',
        'Cours particuliers / Job étudiant',
        'Loyer chambre / Cité U',
        'Transport & Campus',
        'Repas & Restaurant U',
        'Polycopiés, Photocopie & Internet',
      ],
    },
    { cle: 'designation', libelle: 'Libellé précis', type: 'texte', obligatoire: true },
    {
      cle: 'mode_paiement',
      libelle: 'Mode règlement',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Virement bancaire'],
    },
    { cle: 'montant_mvt', libelle: 'Montant', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Encaissé', 'Payé', 'Prévu', 'Validé'],
    },
    champObservations('Notes et justificatif'),
  ],
  colonnes: ['reference_mvt', 'date_mvt', 'type_mouvement', 'rubrique_budget', 'designation', 'mode_paiement'],
  triDefaut: { colonne: 'date_mvt', sens: 'desc' },
  indicateurs: [
    {
      libelle: 'Total entrées',
      estMontant: true,
      formule: (fiches) =>
        retenues(fiches)
          .filter(estEntree)
          .reduce((s, f) => s + montant(f), 0),
    },
    {
      libelle: 'Total sorties',
      estMontant: true,
      formule: (fiches) =>
        retenues(fiches)
          .filter((f) => !estEntree(f))
          .reduce((s, f) => s + montant(f), 0),
    },
    {
      libelle: 'Solde net',
      estMontant: true,
      formule: (fiches) => retenues(fiches).reduce((s, f) => s + (estEntree(f) ? montant(f) : -montant(f)), 0),
    },
    { libelle: 'Budget (Encaissé)', formule: compterStatut('Encaissé') },
  ],
  documents: [
    {
      id: 'bilan-budget-etudiant-a4',
      nom: 'Bilan mensuel bourse, ressources et dépenses étudiantes A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      reference_mvt: 'BDG-SDX-401',
      date_mvt: '05/11/2026',
      code_ue: 'UE-L2-301',
      type_mouvement: 'Entrée',
      rubrique_budget: 'Aide familiale',
      designation: 'Allocation mensuelle parents (loyer + transport + repas)',
      mode_paiement: 'MTN Mobile Money',
      montant_mvt: 75000,
      statut: 'Encaissé',
      observations: 'Reçu début de mois ; priorité loyer chambre et transport campus.',
    },
    {
      reference_mvt: 'BDG-SDX-402',
      date_mvt: '07/11/2026',
      code_ue: 'UE-L2-301',
      type_mouvement: 'Sortie',
      rubrique_budget: 'Loyer chambre / Cité U',
      designation: 'Loyer chambre étudiante quartier Bacongo (novembre)',
      mode_paiement: 'Espèces',
      montant_mvt: 25000,
      statut: 'Payé',
      observations: 'Quittance signée par le logeur.',
    },
    {
      reference_mvt: 'BDG-SDX-403',
      date_mvt: '18/11/2026',
      code_ue: 'UE-L2-302',
      type_mouvement: 'Sortie',
      rubrique_budget: 'Polycopiés, Photocopie & Internet',
      designation: 'Photocopies TD Macroéconomie + forfait data recherche mémoire',
      mode_paiement: 'Airtel Money',
      montant_mvt: 7500,
      statut: 'Payé',
      observations: "Supports reliés et classés par unité d'enseignement.",
    },
  ],
};
