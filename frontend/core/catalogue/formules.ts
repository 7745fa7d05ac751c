// Generators and formulas shared by several modules.

import { aujourdhuiFr } from '../dates';
import { enNombre } from '../montants';
import type { DefinitionChamp, Indicateur, ValeursFiche } from './types';

// A status no module offers, which records brought in from elsewhere may carry: amount
// figures leave such records out.
export const STATUT_ANNULE = 'Annulée';

// "UNI-2026-4821": prefix, current local year, last four digits of the clock in ms.
export function codeGenere(prefixe: string): () => string {
  return () => {
    const maintenant = Date.now();
    const annee = new Date(maintenant).getFullYear();
    return `${prefixe}-${annee}-${String(maintenant).slice(-4).padStart(4, '0')}`;
  };
}

export const dateDuJour = (): string => aujourdhuiFr();

// What is left to pay; an overpayment gives 0, never a negative balance.
export function resteAPayer(valeurs: ValeursFiche): number {
  return Math.max(0, enNombre(valeurs.montant_attendu) - enNombre(valeurs.montant_verse));
}

// The list recomputes its key figures over every visible record at each key press of its
// search (ten thousand records and more): the formulas walk the records once and build no
// intermediate list.

export function sommeHorsAnnulees(cle: string) {
  return (fiches: readonly ValeursFiche[]): number => {
    let somme = 0;
    for (const fiche of fiches) if (fiche.statut !== STATUT_ANNULE) somme += enNombre(fiche[cle]);
    return somme;
  };
}

export function compterStatut(statut: string) {
  return (fiches: readonly ValeursFiche[]): number => {
    let nombre = 0;
    for (const fiche of fiches) if (fiche.statut === statut) nombre++;
    return nombre;
  };
}

export const compterTout = (fiches: readonly ValeursFiche[]): number => fiches.length;

// The paid/remaining pair of modules whose records have an amount due and an amount paid.
export const indicateursEncaissement: readonly Indicateur[] = [
  { libelle: 'Total encaissé', estMontant: true, formule: sommeHorsAnnulees('montant_verse') },
  { libelle: 'Reste à recouvrer', estMontant: true, formule: sommeHorsAnnulees('reste_a_payer') },
];

// Every module ends with free notes.
export function champObservations(libelle: string): DefinitionChamp {
  return { cle: 'observations', libelle, type: 'textarea' };
}
