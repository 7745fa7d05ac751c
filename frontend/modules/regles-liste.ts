// The list's rules, all pure: search, filter and sort, the counter, key figures and the
// totals of the phones' narrow table. How a value, a column or a record is shown is the
// catalogue's display rules (core/catalogue/presentation.ts), shared with documents.

import { evaluerIndicateurs, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import { enTexte, estMontantAffiche, champParCle, normaliser, type ColonneEtroite } from '../core/catalogue/presentation';
import { formaterMontant } from '../core/montants';
import { textesListe as T } from './textes';

export type Sens = 'asc' | 'desc';

/** What the search looks into: every property of the record, system fields included. */
export function texteRecherche(fiche: ValeursFiche): string {
  return normaliser(Object.values(fiche).map(enTexte).join(' '));
}

// ---- filter and sort -------------------------------------------------------------

export interface Entree<F extends ValeursFiche = ValeursFiche> {
  fiche: F;
  texte: string; // texteRecherche, computed once per load
}

export function preparerEntrees<F extends ValeursFiche>(fiches: readonly F[]): Entree<F>[] {
  return fiches.map((fiche) => ({ fiche, texte: texteRecherche(fiche) }));
}

/** Keeps the order it is given (the sorted order). */
export function filtrerEntrees<F extends ValeursFiche>(
  entrees: readonly Entree<F>[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | undefined,
): Entree<F>[] {
  const cherche = normaliser(recherche);
  const tous = filtreStatut === 'TOUS' || !cleStatut;
  if (tous && cherche === '') return entrees as Entree<F>[];
  return entrees.filter(
    (e) => (tous || enTexte(e.fiche[cleStatut]) === filtreStatut) && (cherche === '' || e.texte.includes(cherche)),
  );
}

const collation = new Intl.Collator('fr');

function cleDate(valeur: unknown): string {
  const texte = enTexte(valeur);
  const parties = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texte.trim());
  return parties ? `${parties[3]}-${parties[2]}-${parties[1]}` : texte;
}

function nombreTri(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  const texte = enTexte(valeur).trim();
  if (texte === '') return 0;
  const n = Number(texte);
  return Number.isFinite(n) ? n : 0;
}

/**
 * Sorts by the column's type: numbers for amounts, whole and decimal numbers, calendar
 * order for dates, French collation for the rest. Records that compare equal keep the
 * order they came in (loading order), in both directions.
 */
export function trierEntrees<F extends ValeursFiche>(
  module: DefinitionModule,
  entrees: readonly Entree<F>[],
  colonne: string | null,
  sens: Sens,
): Entree<F>[] {
  if (!colonne) return [...entrees];
  const champ = champParCle(module, colonne);
  const signe = sens === 'asc' ? 1 : -1;
  const numerique = estMontantAffiche(champ) || champ?.type === 'entier' || champ?.type === 'decimal';
  let cles: (number | string)[];
  let comparer: (a: number, b: number) => number;
  if (numerique) {
    const n = entrees.map((e) => nombreTri(e.fiche[colonne]));
    cles = n;
    comparer = (a, b) => n[a]! - n[b]!;
  } else if (champ?.type === 'date') {
    const d = entrees.map((e) => cleDate(e.fiche[colonne]));
    cles = d;
    comparer = (a, b) => (d[a]! < d[b]! ? -1 : d[a]! > d[b]! ? 1 : 0);
  } else {
    const t = entrees.map((e) => enTexte(e.fiche[colonne]));
    cles = t;
    comparer = (a, b) => collation.compare(t[a]!, t[b]!);
  }
  const indices = cles.map((_, i) => i);
  indices.sort((a, b) => signe * comparer(a, b) || a - b);
  return indices.map((i) => entrees[i]!);
}

/** A click on a header: the same column turns round, another starts ascending. */
export function triApresClic(colonne: string | null, sens: Sens, cliquee: string): { colonne: string; sens: Sens } {
  if (colonne === cliquee) return { colonne, sens: sens === 'asc' ? 'desc' : 'asc' };
  return { colonne: cliquee, sens: 'asc' };
}

// ---- header and key figures ------------------------------------------------------

export function texteCompteur(nombre: number, tousExemples: boolean, lectureSeule: boolean): string {
  return `${nombre} ${nombre > 1 ? T.elements : T.element}${tousExemples ? T.exemples : ''}${lectureSeule ? T.lectureSeule : ''}`;
}

/** Every visible row is an example (and there is one). */
export function seulementExemples(fiches: readonly ValeursFiche[]): boolean {
  return fiches.length > 0 && fiches.every((f) => f.est_exemple === true);
}

/** Key figures of the visible rows; examples count only while nothing else is visible. */
export function indicateursVisibles(module: DefinitionModule, fiches: readonly ValeursFiche[], devise: string) {
  // no copy of the list when it holds no example (the usual case)
  const melange = fiches.some((f) => f.est_exemple === true) && fiches.some((f) => f.est_exemple !== true);
  const retenues = melange ? fiches.filter((f) => f.est_exemple !== true) : fiches;
  return evaluerIndicateurs(module, retenues).map((i) => ({
    libelle: i.libelle,
    texte: i.estMontant ? formaterMontant(i.valeur, devise) : String(i.valeur),
  }));
}

/** Sums of the money columns over the visible rows; null when there is nothing to total. */
export function totauxEtroits(
  colonnes: readonly ColonneEtroite[],
  fiches: readonly ValeursFiche[],
  devise: string,
): Record<string, string> | null {
  if (fiches.length === 0 || !colonnes.some((c) => c.argent)) return null;
  const totaux: Record<string, string> = {};
  for (const colonne of colonnes) {
    if (!colonne.argent) continue;
    let somme = 0;
    for (const fiche of fiches) {
      const v = fiche[colonne.cle];
      const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
      if (Number.isFinite(n)) somme += n;
    }
    totaux[colonne.cle] = formaterMontant(Math.round(somme * 100) / 100, devise);
  }
  return totaux;
}
