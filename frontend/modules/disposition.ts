// Where the fields of a form stand: proportional rows for windows from 768 px (each field
// weighed by a width profile drawn from its key, type and label), and pairs of short
// fields on phones (by an estimate of the label's width). All pure.

import type { DefinitionChamp } from '../core/catalogue';
import { libelleAvecObligation } from '../core/catalogue/presentation';

const contientUn = (texte: string, mots: readonly string[]) => mots.some((m) => texte.includes(m));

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
    ['date', 'heure', 'montant', 'entier', 'decimal', 'calcule', 'statut'].includes(t) ||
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
    if (['date', 'heure', 'montant', 'calcule', 'statut', 'booleen'].includes(champ.type)) return 'modere';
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
