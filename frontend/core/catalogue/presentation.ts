// Display rules shared by every place that shows records: the list, the record sheet and
// form, documents (PDF tables, the preview) and CSV headers. All pure, all driven by the
// module definition: values as text, amounts, default column alignment, the phones'
// narrow columns and their short labels, record labels, field labels, placeholders and
// hints, numbers as shown outside an input. The word lists are the rules themselves.

import { lireHoraire, texteHoraire } from '../heures';
import { formaterMontant } from '../montants';
import { listePays } from '../pays';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from './types';

export type Alignement = 'left' | 'center' | 'right';
export type CouleurBadge = 'vert' | 'orange' | 'rouge' | 'gris' | 'bleu';

/** What stands for a value that is there but has no readable form. */
export const TEXTE_VIDE = '—';

/** Placeholders and hints of a field's input. */
export const textesSaisie = {
  exempleMontant: 'Ex. 25 000',
  exempleEntier: 'Ex. 1',
  exempleDecimal: 'Ex. 10,5',
  exempleNotes: 'Précisions ou notes (facultatif)',
  exempleHeure: 'Ex. 14:30',
  indiceHeure: 'Heure sur 24 h, HH:MM (facultatif)',
  saisir: (libelle: string) => `Saisir ${libelle}`,
  indiceMontant: 'Chiffres uniquement (espaces auto)',
  indiceCalcule: 'Calcul automatique en temps réel',
  indiceOption: 'Choisir une option',
  indiceNotes: 'Notes facultatives',
  renseigner: (libelle: string) => `Renseigner : ${libelle}`,
} as const;

const contientUn = (texte: string, mots: readonly string[]) => mots.some((m) => texte.includes(m));

// ---- values as text ---------------------------------------------------------------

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
  if (texte === '') return typeof valeur === 'object' && valeur !== null ? TEXTE_VIDE : '';
  // an object where an amount should be reads as itself, not as "0"
  if (estMontantAffiche(champ) && typeof valeur !== 'object') return formaterMontant(valeur, devise);
  return texte;
}

/**
 * A list or statement cell: the field's value, and in the column a module names for it
 * the record's time range ("Salle TD 08 · 14:00–16:00"), so that the list's fixed columns
 * show when a session happens.
 */
export function valeurColonne(
  module: DefinitionModule,
  champ: DefinitionChamp | undefined,
  fiche: ValeursFiche,
  devise: string,
): string {
  const cle = champ?.cle ?? '';
  const texte = valeurAffichee(champ, fiche[cle], devise);
  const h = module.horaire;
  if (!h || h.colonne !== cle) return texte;
  const horaire = lireHoraire(fiche[h.debut], fiche[h.fin]);
  if (!horaire) return texte;
  return texte.trim() === '' ? texteHoraire(horaire) : `${texte} · ${texteHoraire(horaire)}`;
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

/** The record's reference: its value of the first list column (the one a sheet prints), or ''. */
export function referenceFiche(module: DefinitionModule, fiche: ValeursFiche): string {
  const premiere = module.colonnes[0];
  return premiere !== undefined ? enTexte(fiche[premiere]).trim() : '';
}

/** The value a sheet's heading names the record by. */
export function valeurTitreFiche(module: DefinitionModule, fiche: ValeursFiche): string {
  return referenceFiche(module, fiche) || enTexte(fiche.id).slice(0, 8);
}

// ---- field labels, placeholders and hints ------------------------------------------

const PARENTHESES = /\s*\([^)]*\)/g;
const MOTS_FINAUX = new Set(['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", 'et', 'ou', 'en', 'à', 'pour']);

/** The label without its parenthesised parts, shortened for one line (steps 1 to 5). */
export function libelleCourtChamp(champ: DefinitionChamp): string {
  let texte = (champ.libelle || champ.cle).trim();
  texte = texte.replace(PARENTHESES, '').replace(/\s+/g, ' ').trim();
  if (texte.length > 24) {
    const coupe = texte.search(/[,;:]/);
    if (coupe >= 0) texte = texte.slice(0, coupe).trim();
  }
  texte = texte.charAt(0).toUpperCase() + texte.slice(1);
  if (texte.length > 22) {
    let pris = '';
    for (const mot of texte.split(' ')) {
      const candidat = pris ? `${pris} ${mot}` : mot;
      if (candidat.length > 22 && pris.length >= 6) break;
      pris = candidat;
    }
    if (pris.length >= 5) {
      const mots = pris.split(' ');
      if (mots.length > 1 && MOTS_FINAUX.has(mots[mots.length - 1]!.toLowerCase())) mots.pop();
      texte = mots.join(' ');
    }
  }
  return texte;
}

const MOTS_MONTANT = ['montant', 'solde', 'total', 'part_', 'reste', 'arriere', 'avance', 'cout', 'prix'];

export function estChampMontantLibelle(champ: DefinitionChamp): boolean {
  if (champ.type === 'montant') return true;
  const cle = champ.cle.toLowerCase();
  return champ.type === 'calcule' && contientUn(cle, MOTS_MONTANT) && !contientUn(cle, ['moyenne', 'pct', 'pourcent']);
}

/** The label shown by the form, the quick creation and the sheet. */
export function libelleAffiche(champ: DefinitionChamp, devise: string): string {
  const texte = libelleCourtChamp(champ);
  return estChampMontantLibelle(champ) ? `${texte} (${devise})` : texte;
}

export const libelleAvecObligation = (champ: DefinitionChamp, devise: string) =>
  `${libelleAffiche(champ, devise)}${champ.obligatoire ? ' *' : ''}`;

const CODES_DEVISE = new Set(listePays.flatMap((p) => [p.devise, p.deviseAffichee]).map((c) => c.toLowerCase()));

export function placeholderChamp(champ: DefinitionChamp): string {
  switch (champ.type) {
    case 'montant':
      return textesSaisie.exempleMontant;
    case 'entier':
      return textesSaisie.exempleEntier;
    case 'decimal':
      return textesSaisie.exempleDecimal;
    case 'textarea':
      return textesSaisie.exempleNotes;
    case 'heure':
      return textesSaisie.exempleHeure;
    default:
      return textesSaisie.saisir(libelleCourtChamp(champ).toLowerCase());
  }
}

export function indiceChamp(champ: DefinitionChamp): string {
  const parenthese = /\(([^)]*)\)/.exec(champ.libelle ?? '')?.[1]?.trim();
  if (parenthese && !CODES_DEVISE.has(parenthese.toLowerCase()) && parenthese.toLowerCase() !== 'auto') {
    return parenthese.charAt(0).toUpperCase() + parenthese.slice(1);
  }
  switch (champ.type) {
    case 'montant':
      return textesSaisie.indiceMontant;
    case 'calcule':
      return textesSaisie.indiceCalcule;
    case 'select':
    case 'statut':
      return textesSaisie.indiceOption;
    case 'textarea':
      return textesSaisie.indiceNotes;
    case 'heure':
      return textesSaisie.indiceHeure;
    default:
      return textesSaisie.renseigner(libelleCourtChamp(champ).toLowerCase());
  }
}

export const infobulleLibelle = (champ: DefinitionChamp) => `${champ.libelle || champ.cle} — ${indiceChamp(champ)}`;

// ---- numbers outside an input ------------------------------------------------------

const ESPACES = /[\s\u00a0\u202f]/g;
const FINE = '\u202f';

export type TypeNumerique = 'entier' | 'montant' | 'decimal';
export const estNumerique = (type: string): type is TypeNumerique =>
  type === 'entier' || type === 'montant' || type === 'decimal';

const formatDecimal = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 4 });

/** A numeric field's text while it does not have the focus. */
export function afficherNombre(valeur: unknown, type: TypeNumerique): string {
  const texte = enTexte(valeur);
  if (texte === '') return '';
  const n = Number(texte.replace(ESPACES, '').replace(',', '.'));
  if (!Number.isFinite(n)) return texte;
  if (type === 'decimal') return formatDecimal.format(n).replace(/[\u00a0\u202f\s]/g, FINE);
  const entier = Math.trunc(Math.abs(n));
  const chiffres = BigInt(entier)
    .toString()
    .replace(/\B(?=(\d{3})+(?!\d))/g, FINE);
  return `${n < 0 && entier !== 0 ? '-' : ''}${chiffres}`;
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
    champ.type === 'heure' ||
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

// A mark (an examination's note) is what a list of marks is read for: on a phone its
// column stays, in the place money takes in the other lists.
function estNoteEtroite(champ: DefinitionChamp | undefined): boolean {
  if (!champ || (champ.type !== 'decimal' && champ.type !== 'entier')) return false;
  return /^note(_|$)/.test(champ.cle.toLowerCase());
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
  [/^note\b/, 'Note'],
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

/**
 * At most three columns for phones: the first, then the others, money (or, in a list
 * without money, a mark) and status last.
 */
export function colonnesEtroites(module: DefinitionModule): ColonneEtroite[] {
  const cles = module.colonnes.length > 0 ? [...module.colonnes] : module.champs.slice(0, 3).map((c) => c.cle);
  const [premiere, ...reste] = cles;
  if (premiere === undefined) return [];
  const statut = cles.find((c) => champParCle(module, c)?.type === 'statut');
  const valeur =
    reste.find((c) => estArgentEtroit(champParCle(module, c))) ?? reste.find((c) => estNoteEtroite(champParCle(module, c)));
  const limite = statut !== undefined ? 2 : 3;
  const prises = [premiere];
  for (const cle of reste) {
    if (prises.length >= limite) break;
    if (cle !== statut && cle !== valeur) prises.push(cle);
  }
  if (valeur !== undefined && !prises.includes(valeur)) {
    if (prises.length >= 2) prises[prises.length - 1] = valeur;
    else prises.push(valeur);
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
