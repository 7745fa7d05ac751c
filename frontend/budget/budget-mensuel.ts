// The budget's months as the chart draws them: inflows and outflows of each month and the
// balance at its end (every earlier operation counted), over the last 12 months that hold
// operations; and the fee deadlines that still have something to pay, from the first of
// those months to 6 months after the last, so that the coming ones show too.
// Operations cancelled (status "Annulée") count nowhere, as in the module's key figures;
// an operation or a fee whose date cannot be read is left off the time axis.

import type { ValeursFiche } from '../core/catalogue';
import { estEntree } from '../core/catalogue/budget-etudiant';
import { resteAPayer, STATUT_ANNULE } from '../core/catalogue/formules';
import { enTexte } from '../core/catalogue/presentation';
import { lireDateFr } from '../core/dates';
import { enNombre } from '../core/montants';

export const NOMBRE_MOIS = 12;
export const MOIS_A_VENIR = 6;

export interface MoisBudget {
  /** AAAA-MM */
  mois: string;
  entrees: number;
  sorties: number;
  /** The balance at the month's end. */
  solde: number;
}

export interface EcheanceFrais {
  /** AAAA-MM-JJ */
  date: string;
  reference: string;
  designation: string;
  reste: number;
}

export interface BudgetMensuel {
  /** Consecutive months, from the first of the 12 last with operations (or the first with any) to the last. */
  mois: MoisBudget[];
  /** Months after the last one, on the axis for the deadlines that fall in them. */
  moisAVenir: string[];
  echeances: EcheanceFrais[];
  /** Operations left off: their date cannot be read. */
  sansDate: number;
}

/** Months counted from year 0, so that a difference is a number of months. */
const rangMois = (iso: string) => Number(iso.slice(0, 4)) * 12 + Number(iso.slice(5, 7)) - 1;
const cleMois = (rang: number) => `${Math.floor(rang / 12)}-${String((rang % 12) + 1).padStart(2, '0')}`;

function dateIso(valeur: unknown): string | null {
  const lue = lireDateFr(enTexte(valeur));
  return lue.valide ? lue.iso : null;
}

const retenue = (fiche: ValeursFiche) => fiche.statut !== STATUT_ANNULE;

/** Null when no operation has a date that reads. */
export function budgetMensuel(operations: readonly ValeursFiche[], frais: readonly ValeursFiche[]): BudgetMensuel | null {
  let sansDate = 0;
  const datees: { rang: number; montant: number; entree: boolean }[] = [];
  for (const fiche of operations) {
    if (!retenue(fiche)) continue;
    const date = dateIso(fiche.date_mvt);
    if (date === null) sansDate++;
    else datees.push({ rang: rangMois(date), montant: enNombre(fiche.montant_mvt), entree: estEntree(fiche) });
  }
  if (datees.length === 0) return null;

  const dernier = Math.max(...datees.map((d) => d.rang));
  const premier = Math.max(dernier - NOMBRE_MOIS + 1, Math.min(...datees.map((d) => d.rang)));
  const mois: MoisBudget[] = [];
  for (let rang = premier; rang <= dernier; rang++) mois.push({ mois: cleMois(rang), entrees: 0, sorties: 0, solde: 0 });
  let soldeAvant = 0;
  for (const d of datees) {
    const signe = d.entree ? d.montant : -d.montant;
    if (d.rang < premier) soldeAvant += signe;
    else if (d.entree) mois[d.rang - premier]!.entrees += d.montant;
    else mois[d.rang - premier]!.sorties += d.montant;
  }
  let solde = soldeAvant;
  for (const m of mois) {
    solde += m.entrees - m.sorties;
    m.solde = solde;
  }

  const echeances: EcheanceFrais[] = [];
  for (const fiche of frais) {
    const date = dateIso(fiche.date_echeance);
    const reste = resteAPayer(fiche);
    if (!retenue(fiche) || date === null || reste <= 0) continue;
    const rang = rangMois(date);
    if (rang < premier || rang > dernier + MOIS_A_VENIR) continue;
    echeances.push({
      date,
      reference: enTexte(fiche.reference_dossier).trim(),
      designation: enTexte(fiche.designation_frais).trim(),
      reste,
    });
  }
  echeances.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  const fin = Math.max(dernier, ...echeances.map((e) => rangMois(e.date)));
  const moisAVenir: string[] = [];
  for (let rang = dernier + 1; rang <= fin; rang++) moisAVenir.push(cleMois(rang));
  return { mois, moisAVenir, echeances, sansDate };
}
