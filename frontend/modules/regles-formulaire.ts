// The record form's rules, all pure: display labels, placeholders and hints, numeric
// typing and display, the layout of fields in rows (wide windows) and in pairs (phones),
// the save checks and the draft key.

import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue';
import { lireDateFr } from '../core/dates';
import { listePays } from '../core/pays';
import { enTexte } from './regles-liste';
import { textesFormulaire as T } from './textes';

const contientUn = (texte: string, mots: readonly string[]) => mots.some((m) => texte.includes(m));

// ---- labels ----------------------------------------------------------------------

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
      return 'Ex. 25 000';
    case 'entier':
      return 'Ex. 1';
    case 'decimal':
      return 'Ex. 10,5';
    case 'textarea':
      return 'Précisions ou notes (facultatif)';
    default:
      return `Saisir ${libelleCourtChamp(champ).toLowerCase()}`;
  }
}

export function indiceChamp(champ: DefinitionChamp): string {
  const parenthese = /\(([^)]*)\)/.exec(champ.libelle ?? '')?.[1]?.trim();
  if (parenthese && !CODES_DEVISE.has(parenthese.toLowerCase()) && parenthese.toLowerCase() !== 'auto') {
    return parenthese.charAt(0).toUpperCase() + parenthese.slice(1);
  }
  switch (champ.type) {
    case 'montant':
      return 'Chiffres uniquement (espaces auto)';
    case 'calcule':
      return 'Calcul automatique en temps réel';
    case 'select':
    case 'statut':
      return 'Choisir une option';
    case 'textarea':
      return 'Notes facultatives';
    default:
      return `Renseigner : ${libelleCourtChamp(champ).toLowerCase()}`;
  }
}

export const infobulleLibelle = (champ: DefinitionChamp) => `${champ.libelle || champ.cle} — ${indiceChamp(champ)}`;

// ---- numbers ---------------------------------------------------------------------

const ESPACES = /[\s\u00a0\u202f]/g;
const FINE = '\u202f';

export type TypeNumerique = 'entier' | 'montant' | 'decimal';
export const estNumerique = (type: string): type is TypeNumerique =>
  type === 'entier' || type === 'montant' || type === 'decimal';

/** What typing gives: 12,5 is 125 in an amount and 12.5 in a decimal. */
export function lireSaisieNombre(texte: string, type: TypeNumerique): number | '' {
  let t = texte.replace(ESPACES, '').replace(',', '.');
  t = t.replace(type === 'decimal' ? /[^0-9.-]/g : /[^0-9-]/g, '');
  if (t === '' || t === '-' || t === '.' || t === '-.') return '';
  const n = Number(t);
  return Number.isFinite(n) ? n : '';
}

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

// ---- width estimate and phone pairs ----------------------------------------------

const LARGES = new Set(['M', 'W', '@', '#', '%']);
const ETROITS = new Set(['i', 'l', '1', '!', '.', ',', ';', ':', "'", '’', '|', '(', ')', '[', ']', ' ']);
const MI_ETROITS = new Set(['f', 'r', 't', 'j', '-', '/']);
const MAJUSCULES = /^[A-ZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ]$/;

export function largeurEstimee(texte: string): number {
  let somme = 0;
  for (const c of texte) {
    if (LARGES.has(c)) somme += 0.92;
    else if (MAJUSCULES.test(c)) somme += 0.68;
    else if (c === 'm' || c === 'w') somme += 0.78;
    else if (ETROITS.has(c)) somme += 0.32;
    else if (MI_ETROITS.has(c)) somme += 0.42;
    else somme += 0.56;
  }
  return Math.round(somme * 100) / 100;
}

export function demiLargeurPossible(champ: DefinitionChamp, devise: string): boolean {
  const t = champ.type;
  const typeAdmis =
    ['date', 'montant', 'entier', 'decimal', 'calcule', 'statut'].includes(t) ||
    (t === 'select' && !(champ.options ?? []).some((o) => o.length > 20)) ||
    (t === 'texte' && champ.court === true);
  return typeAdmis && largeurEstimee(libelleAvecObligation(champ, devise)) <= 8.6;
}

/** Phones: two fields share a row when both can take half the width. */
export function pairesTelephone(champs: readonly DefinitionChamp[], devise: string): string[][] {
  const lignes: string[][] = [];
  let enAttente: DefinitionChamp | null = null;
  for (const champ of champs) {
    const demi = demiLargeurPossible(champ, devise);
    if (enAttente) {
      if (demi) lignes.push([enAttente.cle, champ.cle]);
      else lignes.push([enAttente.cle], [champ.cle]);
      enAttente = null;
    } else if (demi) enAttente = champ;
    else lignes.push([champ.cle]);
  }
  if (enAttente) lignes.push([enAttente.cle]);
  return lignes;
}

// ---- rows of wide windows --------------------------------------------------------

export type Profil = 'pleine_largeur' | 'compact' | 'modere' | 'genereux' | 'etendu';

const LONGS =
  /(observations?|commentaires?|remarques?|protocole|consignes|bibliographie|notes?_?long|description_?long|programme_?detail)/;
// prettier-ignore
const COMPACTS = new Set([
  'age', 'coefficient', 'coef', 'credit', 'credits', 'credit_ects', 'credits_ects', 'credit_valides', 'credits_valides',
  'seuil', 'seuil_alerte', 'seuil_mini', 'qte', 'quantite', 'quantite_stock', 'effectif', 'effectif_presents',
  'nouveaux_visiteurs', 'taille_foyer', 'duree', 'duree_jours', 'duree_minutes', 'heures', 'heures_prevues',
  'temps_compose', 'note', 'note_obtenue', 'note_visee', 'taux', 'pourcent', 'pourcentage', 'rang', 'etage', 'places',
  'chambres', 'pax', 'score', 'code_postal', 'cp',
]);
// prettier-ignore
const NON_COMPACTS = [
  'kilometr', 'compteur', 'annee', 'surface', 'superficie', 'montant', 'prix', 'cout', 'valeur', 'budget', 'solde',
  'reste', 'verse', 'attendu', 'salaire', 'loyer', 'taxe',
];
// prettier-ignore
const ETENDUS = [
  'nom_complet', 'nom_prenom', 'client_nom', 'patient_nom', 'conducteur_nom', 'nom_patient', 'nom_client', 'nom_fidele',
  'nom_organisme', 'nom_structure', 'signataire_nom', 'chauffeur', 'beneficiaire', 'employe', 'salarie', 'fidele',
  'responsable', 'prescripteur', 'enseignant', 'designation', 'intitule', 'libelle', 'motif', 'sujet', 'theme', 'objet',
  'formation', 'matiere', 'medicament', 'article', 'prestation', 'evenement', 'email', 'courriel',
];
// prettier-ignore
const LIEUX = [
  'adresse', 'rue', 'avenue', 'boulevard', 'voie', 'lieu', 'emplacement', 'etablissement', 'universite', 'centre',
  'organisme', 'prestataire', 'fournisseur', 'grossiste', 'bailleur', 'compagnie', 'hotel', 'destination', 'consulat',
  'departement', 'ministere', 'classe_therapeutique', 'categorie', 'rubrique', 'poste', 'volet', 'bloc', 'service',
  'guichet', 'chapitre', 'procedure', 'itineraire', 'trajet', 'bien', 'logement', 'immeuble', 'fonction',
  'signataire_fonction', 'mutuelle', 'entite',
];
// prettier-ignore
const MODERES = [
  'ville', 'commune', 'localite', 'quartier', 'cellule', 'pays', 'zone', 'telephone', 'tel', 'whatsapp', 'date', 'statut',
  'etat', 'mode_', 'sens', 'type_', 'session', 'serie', 'niveau', 'salle', 'amphi', 'rayon', 'creneau', 'plaque',
  'immatriculation', 'lot', 'code', 'ref', 'reference', 'numero', 'num', 'matricule', 'civilite', 'sexe', 'genre', 'pin',
  'identifiant', 'kilometr', 'surface', 'superficie',
];
const POIDS: Record<Profil, number> = { pleine_largeur: 100, compact: 10, modere: 20, genereux: 30, etendu: 40 };

export function profilChamp(champ: DefinitionChamp): { profil: Profil; poids: number } {
  const cle = champ.cle.toLowerCase();
  const libelle = (champ.libelle ?? '').toLowerCase();
  const mot = (m: string) => new RegExp(`(^|[^\\p{L}])${m}([^\\p{L}]|$)`, 'u').test(libelle);
  const profil = ((): Profil => {
    if (champ.type === 'textarea' || LONGS.test(cle)) return 'pleine_largeur';
    if (COMPACTS.has(cle) || /^(nb_|nombre_)/.test(cle) || mot('âge')) return 'compact';
    if ((champ.type === 'entier' || champ.type === 'decimal') && !contientUn(cle, NON_COMPACTS)) return 'compact';
    if (['date', 'montant', 'calcule', 'statut', 'booleen'].includes(champ.type)) return 'modere';
    if (/^(code|ref|reference|numero|num|matricule)(_|$)/.test(cle) || champ.type === 'reference') return 'modere';
    if (champ.type === 'select') {
      return (champ.options ?? []).some((o) => o.length > 24) || contientUn(cle, LIEUX) ? 'genereux' : 'modere';
    }
    if (contientUn(cle, ETENDUS) || libelle.includes('nom complet')) return 'etendu';
    if (contientUn(cle, LIEUX) || mot('adresse')) return 'genereux';
    if (contientUn(cle, MODERES) || ['ville', 'commune', 'localité', 'téléphone'].some(mot) || champ.court) return 'modere';
    return 'genereux';
  })();
  return { profil, poids: POIDS[profil] };
}

export interface PlaceChamp {
  cle: string;
  pourcentage: number;
  compact: boolean;
}

interface Element {
  cle: string;
  poids: number;
  compact: boolean;
}

function pourcentages(rangee: Element[]): number[] {
  if (rangee.length === 1) return [100];
  const somme = rangee.reduce((s, e) => s + e.poids, 0);
  if (somme === 100) return rangee.map((e) => e.poids);
  const bruts = rangee.map((e) => (e.poids / somme) * 100);
  const parts = bruts.map((b) => Math.max(10, Math.floor(b)));
  let ecart = 100 - parts.reduce((s, p) => s + p, 0);
  if (ecart > 0) {
    const ordre = rangee
      .map((_, i) => i)
      .sort(
        (a, b) =>
          bruts[b]! - Math.floor(bruts[b]!) - (bruts[a]! - Math.floor(bruts[a]!)) || rangee[b]!.poids - rangee[a]!.poids || a - b,
      );
    for (let k = 0; ecart > 0; k++, ecart--) parts[ordre[k % ordre.length]!]! += 1;
  } else if (ecart < 0) {
    const avant = [...parts];
    const ordre = rangee.map((_, i) => i).sort((a, b) => avant[b]! - avant[a]! || a - b);
    for (let tour = 0; tour < 4 && ecart < 0; tour++) {
      for (const i of ordre) {
        if (ecart === 0) break;
        if (parts[i]! <= 10) continue;
        parts[i]! -= 1;
        ecart++;
      }
    }
  }
  return parts;
}

/** Rows of fields with their share of the row, for windows from 768 px. */
export function rangeesFormulaire(champs: readonly DefinitionChamp[]): PlaceChamp[][] {
  const rangees: Element[][] = [];
  let courante: Element[] = [];
  const fermer = () => {
    if (courante.length) rangees.push(courante);
    courante = [];
  };
  for (const champ of champs) {
    const { profil, poids } = profilChamp(champ);
    const element = { cle: champ.cle, poids, compact: profil === 'compact' };
    if (poids === 100) {
      fermer();
      rangees.push([element]);
      continue;
    }
    const somme = courante.reduce((s, e) => s + e.poids, 0);
    if (somme + poids > 100 || courante.length >= 4) fermer();
    courante.push(element);
  }
  fermer();

  for (let i = 1; i < rangees.length; i++) {
    const rangee = rangees[i]!;
    const precedente = rangees[i - 1]!;
    if (rangee.length !== 1 || rangee[0]!.poids > 30 || precedente[0]!.poids === 100) continue;
    const somme = precedente.reduce((s, e) => s + e.poids, 0) + rangee[0]!.poids;
    if (precedente.length < 4 && somme <= 115) {
      precedente.push(rangee[0]!);
      rangees.splice(i, 1);
      i--;
    } else if (precedente.length >= 2) {
      rangee.unshift(precedente.pop()!);
    }
  }
  return rangees.map((rangee) => {
    const parts = pourcentages(rangee);
    return rangee.map((e, i) => ({ cle: e.cle, pourcentage: parts[i]!, compact: e.compact }));
  });
}

// ---- save checks and draft -------------------------------------------------------

/** Every error of the form at once, by field key; empty when the record can be saved. */
export function verifierFormulaire(module: DefinitionModule, valeurs: ValeursFiche): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const texte = enTexte(valeurs[champ.cle]).trim();
    if (champ.obligatoire && texte === '') {
      erreurs[champ.cle] = T.obligatoire(champ.libelle);
    } else if (champ.type === 'date' && texte !== '') {
      const lecture = lireDateFr(texte);
      if (!lecture.valide) erreurs[champ.cle] = lecture.erreur;
    } else if ((champ.type === 'entier' || champ.type === 'montant') && texte !== '' && Number(texte) < 0) {
      erreurs[champ.cle] = T.negatif(champ.libelle);
    }
  }
  return erreurs;
}

// The draft of a new record: in the page's local storage under this key, the JSON object
// of the form's field values (computed fields included), rewritten on every change and
// removed once that record is saved. Editing an existing record never writes one.
export const cleBrouillon = (moduleId: string, formation: boolean) => `velkor-draft-${moduleId}-${formation ? 'form' : 'op'}`;
