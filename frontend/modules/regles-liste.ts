// The list's rules, all pure: search, filter and sort, key figures, column alignment,
// the narrow columns of phones with their totals, badge colours and record labels.
// Everything is driven by the module definition; no field is named here except the
// label keys, which are the record's usual "name" fields across modules.

import { evaluerIndicateurs, type DefinitionChamp, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import { formaterMontant } from '../core/montants';
import { textesFiche, textesListe as T } from './textes';

export type Sens = 'asc' | 'desc';
export type Alignement = 'left' | 'center' | 'right';
export type CouleurBadge = 'vert' | 'orange' | 'rouge' | 'gris' | 'bleu';

const contientUn = (texte: string, mots: readonly string[]) => mots.some((m) => texte.includes(m));

/** Canonical decomposition, combining accents removed, lower case, trimmed. */
export function normaliser(texte: string): string {
  return texte
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .trim();
}

/**
 * A stored value as text. Text reads as itself, numbers and booleans as String() writes
 * them. A damaged value must not read "[object Object]": a list reads as its items joined
 * by ", ", a plain object as its JSON text, a date as its ISO instant; what has no
 * readable form (an empty object, binary data, an object that contains itself) reads as
 * empty.
 */
export function enTexte(valeur: unknown): string {
  return texteDe(valeur, new Set());
}

function texteDe(valeur: unknown, ouvertes: Set<object>): string {
  if (valeur === undefined || valeur === null) return '';
  if (typeof valeur === 'string') return valeur;
  if (typeof valeur === 'number' || typeof valeur === 'boolean' || typeof valeur === 'bigint') return String(valeur);
  if (typeof valeur !== 'object') return '';
  if (valeur instanceof Date) return Number.isNaN(valeur.getTime()) ? '' : valeur.toISOString();
  if (Array.isArray(valeur)) {
    // a list that contains itself reads its other items
    if (ouvertes.has(valeur)) return '';
    ouvertes.add(valeur);
    const textes = valeur.map((v) => texteDe(v, ouvertes)).filter((t) => t !== '');
    ouvertes.delete(valeur);
    return textes.join(', ');
  }
  const prototype = Object.getPrototypeOf(valeur) as unknown;
  if ((prototype !== Object.prototype && prototype !== null) || Object.keys(valeur).length === 0) return '';
  try {
    return JSON.stringify(valeur);
  } catch {
    return ''; // a cycle, or a value JSON cannot write
  }
}

/** What the search looks into: every property of the record, system fields included. */
export function texteRecherche(fiche: ValeursFiche): string {
  return normaliser(Object.values(fiche).map(enTexte).join(' '));
}

export function champStatut(module: DefinitionModule): DefinitionChamp | undefined {
  return module.champs.find((c) => c.type === 'statut');
}

export function champParCle(module: DefinitionModule, cle: string): DefinitionChamp | undefined {
  return module.champs.find((c) => c.cle === cle);
}

const MOTS_MONTANT_CALCULE = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];

/** Shown with the amount format wherever the list, the sheet and summaries show it. */
export function estMontantAffiche(champ: DefinitionChamp | undefined): boolean {
  if (!champ) return false;
  return champ.type === 'montant' || (champ.type === 'calcule' && contientUn(champ.cle.toLowerCase(), MOTS_MONTANT_CALCULE));
}

/**
 * A field's value as the list and the sheet show it: amounts in the amount format, the
 * rest as text. A value that is there but has no readable form shows "—", so that it is
 * not mistaken for an empty field.
 */
export function valeurAffichee(champ: DefinitionChamp | undefined, valeur: unknown, devise: string): string {
  const texte = enTexte(valeur);
  if (texte === '') return typeof valeur === 'object' && valeur !== null ? textesFiche.vide : '';
  // an object where an amount should be reads as itself, not as "0"
  if (estMontantAffiche(champ) && typeof valeur !== 'object') return formaterMontant(valeur, devise);
  return texte;
}

/** The stored version when it is a whole number from 0 (or its digits as text), else null. */
export function lireVersion(valeur: unknown): number | null {
  const version = typeof valeur === 'string' && /^\s*\d+\s*$/.test(valeur) ? Number(valeur) : valeur;
  return typeof version === 'number' && Number.isSafeInteger(version) && version >= 0 ? version : null;
}

export function couleurBadge(statut: unknown): CouleurBadge {
  const texte = enTexte(statut).toLowerCase();
  if (contientUn(texte, ['pay', 'valid', 'term', 'actif', 'service', 'confirm'])) return 'vert';
  if (contientUn(texte, ['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'])) return 'orange';
  if (contientUn(texte, ['annul', 'rejet', 'retard', 'suspend'])) return 'rouge';
  if (texte.includes('archiv')) return 'gris';
  return 'bleu';
}

const CLES_LIBELLE = [
  'numero_evenement',
  'numero_contrat',
  'immatriculation',
  'nom_complet',
  'designation',
  'libelle',
  'numero_dossier',
  'code_client',
  'code_produit',
  'reference_article',
  'numero',
];

/** The name of a record in suggestions, questions and action sheets. */
export function libelleFiche(module: DefinitionModule, fiche: ValeursFiche): string {
  for (const cle of CLES_LIBELLE) {
    const valeur = enTexte(fiche[cle]).trim();
    if (valeur) return valeur;
  }
  for (const champ of module.champs) {
    if (!/^(numero|reference|code)/.test(champ.cle)) continue;
    const valeur = enTexte(fiche[champ.cle]).trim();
    if (valeur) return valeur;
  }
  return enTexte(fiche.id);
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
  const retenues = fiches.some((f) => f.est_exemple !== true) ? fiches.filter((f) => f.est_exemple !== true) : fiches;
  return evaluerIndicateurs(module, retenues).map((i) => ({
    libelle: i.libelle,
    texte: i.estMontant ? formaterMontant(i.valeur, devise) : String(i.valeur),
  }));
}

// ---- alignment -------------------------------------------------------------------

// prettier-ignore
const MOTS_DROITE_CALCULE = [
  'total', 'reste', 'valeur', 'montant', 'cout', 'recette', 'solde', 'net', 'brut', 'prix', 'part', 'ecart',
  'arriere', 'avance', 'moyenne', 'note', 'taux', 'qte', 'quantite', 'nb', 'nombre',
];
// prettier-ignore
const MOTS_DROITE = [
  'montant', 'prix', 'total', 'reste', 'solde', 'tarif', 'cout', 'recette', 'salaire', 'frais', 'ecolage',
  'acompte', 'versement', 'qte', 'quantite', 'moyenne',
];
const DEBUTS_CENTRE = /^(code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant|id(?![a-z]))/;

/** Where a column's values sit by default in the list table and the statements. */
export function alignementParDefaut(champ: DefinitionChamp): Alignement {
  const cle = champ.cle.toLowerCase();
  if (['montant', 'decimal', 'entier'].includes(champ.type)) return 'right';
  if (champ.type === 'calcule' ? contientUn(cle, MOTS_DROITE_CALCULE) : contientUn(cle, MOTS_DROITE)) return 'right';
  if (
    champ.type === 'date' ||
    champ.type === 'statut' ||
    DEBUTS_CENTRE.test(cle) ||
    contientUn(cle, ['date', 'statut', 'etat'])
  ) {
    return 'center';
  }
  return 'left';
}

// ---- narrow columns (phones) -----------------------------------------------------

export interface ColonneEtroite {
  cle: string;
  champ: DefinitionChamp | undefined;
  libelle: string;
  alignement: Alignement;
  argent: boolean;
}

const MOTS_ARGENT = ['montant', 'solde', 'total', 'verse', 'attendu', 'arriere', 'avance', 'cout', 'prix', 'part_'];

function estArgentEtroit(champ: DefinitionChamp | undefined): boolean {
  if (!champ) return false;
  if (champ.type === 'montant') return true;
  const cle = champ.cle.toLowerCase();
  return champ.type === 'calcule' && contientUn(cle, MOTS_ARGENT) && !contientUn(cle, ['moyenne', 'pct']);
}

const LIBELLES_COURTS: [RegExp, string][] = [
  [/^immatriculation/, 'Véhicule'],
  [/^numero|n°/, 'Réf.'],
  [/^categorie/, 'Cat.'],
  [/^conducteur/, 'Conducteur'],
  [/^statut/, 'Statut'],
  [/^date/, 'Date'],
  [/^montant reellement verse/, 'Versé'],
  [/^montant attendu/, 'Attendu'],
  [/^reste a verser|arrier/, 'Arriéré'],
  [/^solde/, 'Solde'],
  [/^cout total/, 'Coût'],
  [/^montant/, 'Montant'],
  [/^prix/, 'Prix'],
];

export function libelleCourt(libelle: string): string {
  const sansParentheses = libelle
    .replace(/\s*\([^)]*\)/g, '')
    .replace(/\s+/g, ' ')
    .trim();
  const cherche = normaliser(sansParentheses);
  for (const [motif, court] of LIBELLES_COURTS) if (motif.test(cherche)) return court;
  if (sansParentheses.length <= 13) return sansParentheses;
  const premier = sansParentheses.split(' ')[0] ?? '';
  if (premier.length >= 4 && premier.length <= 13) return premier;
  return sansParentheses.slice(0, 12);
}

/** At most three columns for phones: the first, then the others, money and status last. */
export function colonnesEtroites(module: DefinitionModule): ColonneEtroite[] {
  const cles = module.colonnes.length > 0 ? [...module.colonnes] : module.champs.slice(0, 3).map((c) => c.cle);
  const [premiere, ...reste] = cles;
  if (premiere === undefined) return [];
  const statut = cles.find((c) => champParCle(module, c)?.type === 'statut');
  const argent = reste.find((c) => estArgentEtroit(champParCle(module, c)));
  const limite = statut !== undefined ? 2 : 3;
  const prises = [premiere];
  for (const cle of reste) {
    if (prises.length >= limite) break;
    if (cle !== statut && cle !== argent) prises.push(cle);
  }
  if (argent !== undefined && !prises.includes(argent)) {
    if (prises.length >= 2) prises[prises.length - 1] = argent;
    else prises.push(argent);
  }
  if (statut !== undefined && !prises.includes(statut)) prises.push(statut);
  return prises.map((cle) => {
    const champ = champParCle(module, cle);
    const estArgent = estArgentEtroit(champ);
    const type = champ?.type;
    const alignement: Alignement =
      estArgent || type === 'entier' || type === 'decimal' ? 'right' : type === 'statut' || type === 'date' ? 'center' : 'left';
    return { cle, champ, libelle: libelleCourt(champ?.libelle ?? cle), alignement, argent: estArgent };
  });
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
