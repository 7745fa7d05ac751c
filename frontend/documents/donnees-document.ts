// The document data of the three module documents, built from the module's catalogue
// entry and records: the record sheet (one record, field by field), the statement (a table
// of records with totals) and the blank entry sheet (an empty numbered grid to fill in by
// hand). All pure: today's date and the settings come in as arguments.

import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue';
import {
  champParCle,
  enTexte,
  estMontantAffiche,
  valeurAffichee,
  valeurColonne,
  valeurTitreFiche,
} from '../core/catalogue/presentation';
import { enNombre, formaterMontant } from '../core/montants';
import type { Structure } from '../core/structure';
import { ID_ENTETE, resoudreAlignement, type ReglagesAlignement } from './alignement';
import { CASE_A_COCHER, geometrie, type DonneesDocument, type Orientation, type StructureDocument } from './document';

export const textesDocuments = {
  rubrique: 'Rubrique',
  informationEnregistree: 'Information enregistrée',
  information: 'Information',
  repere: 'Repère',
  reporte: 'Reporté',
  refApp: 'Réf. app',
  caseACocher: CASE_A_COCHER,
  vide: '—',
  total: (n: number) => `TOTAL (${n})`,
  titreEtat: (module: DefinitionModule) => `État — ${module.nom}`,
  titreSelection: (module: DefinitionModule) => `${module.nom} — Sélection`,
  titreVierge: (module: DefinitionModule) => `Fiche de saisie vierge — ${module.nom}`,
} as const;

/** What every document of a module is made with besides its records. */
export interface ContexteDocument {
  module: DefinitionModule;
  orientation: Orientation;
  structure: Structure;
  /** JJ/MM/AAAA. */
  aujourdhui: string;
}

const LIGNES_VIERGE: Record<Orientation, number> = { portrait: 12, landscape: 10 };

/** Only the members a document prints: the data goes to a worker as it is. */
export function structureDocument(structure: Structure): StructureDocument {
  const s: StructureDocument = {
    nomOrganisme: enTexte(structure.nomOrganisme),
    niveaux: Array.isArray(structure.niveaux) ? structure.niveaux.map(enTexte) : [],
    mentionsDroite: enTexte(structure.mentionsDroite),
    villeSignature: enTexte(structure.villeSignature),
    signataireTitre: enTexte(structure.signataireTitre),
    signataireNom: enTexte(structure.signataireNom),
    signataireFonction: enTexte(structure.signataireFonction),
    afficherLogo: structure.afficherLogo === true,
    apposerSignature: structure.apposerSignature === true,
    apposerCachet: structure.apposerCachet === true,
  };
  for (const image of ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const) {
    const valeur = structure[image];
    if (typeof valeur === 'string' && valeur !== '') s[image] = valeur;
  }
  return s;
}

function base(contexte: ContexteDocument, titre: string) {
  return {
    titre,
    dateDocument: contexte.aujourdhui,
    structure: structureDocument(contexte.structure),
    orientation: contexte.orientation,
  };
}

/** A field's value on a record sheet: amounts formatted, the rest trimmed, "—" for nothing. */
function valeurSurFiche(champ: DefinitionChamp, fiche: ValeursFiche, devise: string): string {
  return valeurAffichee(champ, fiche[champ.cle], devise).trim() || textesDocuments.vide;
}

/**
 * One record, field by field in catalogue order. Portrait: label and value side by side
 * (34 % / 66 %). Landscape: the fields cut in two halves read side by side, row i holding
 * field i of each half (the second half is the shorter one when the count is odd).
 */
export function donneesFiche(contexte: ContexteDocument, fiche: ValeursFiche): DonneesDocument {
  const { module, orientation } = contexte;
  const devise = enTexte(contexte.structure.devise);
  const entrees = module.champs.map((champ) => [champ.libelle, valeurSurFiche(champ, fiche, devise)] as const);
  const T = textesDocuments;
  let entetes: string[];
  let lignes: string[][];
  let largeursColonnes: number[];
  if (orientation === 'portrait') {
    entetes = [T.rubrique, T.informationEnregistree];
    lignes = entrees.map(([libelle, valeur]) => [libelle, valeur]);
    largeursColonnes = [34, 66];
  } else {
    const moitie = Math.ceil(entrees.length / 2);
    entetes = [T.rubrique, T.information, T.rubrique, T.information];
    lignes = entrees.slice(0, moitie).map((gauche, i) => {
      const droite = entrees[moitie + i];
      return [...gauche, droite?.[0] ?? '', droite?.[1] ?? ''];
    });
    largeursColonnes = [19, 31, 19, 31];
  }
  return {
    ...base(contexte, module.objetCentral),
    reference: valeurTitreFiche(module, fiche),
    entetes,
    lignes,
    alignements: entetes.map(() => 'left'),
    largeursColonnes,
    signable: true,
  };
}

/**
 * The statement's columns: the list columns, and in landscape the further fields in
 * catalogue order (free notes aside) until the page is full.
 */
export function colonnesEtat(module: DefinitionModule, orientation: Orientation): DefinitionChamp[] {
  const { maxColonnes } = geometrie(orientation);
  const cles = [...module.colonnes];
  // the times already show in the column that carries them
  const horaire = module.horaire;
  const dejaMontres = horaire && cles.includes(horaire.colonne) ? [horaire.debut, horaire.fin] : [];
  if (orientation === 'landscape') {
    for (const champ of module.champs) {
      if (cles.length >= maxColonnes) break;
      if (champ.type !== 'textarea' && !cles.includes(champ.cle) && !dejaMontres.includes(champ.cle)) cles.push(champ.cle);
    }
  }
  return cles.slice(0, maxColonnes).map((cle) => champParCle(module, cle) ?? { cle, libelle: cle, type: 'texte' });
}

/**
 * A table of records in the order given, each header and cell placed as the module's
 * alignment settings resolve it. Totals when an amount column exists and there are at
 * least two records; a reference only for a single record.
 */
export function donneesEtat(
  contexte: ContexteDocument,
  fiches: readonly ValeursFiche[],
  reglages: ReglagesAlignement,
  titre = textesDocuments.titreEtat(contexte.module),
): DonneesDocument {
  const { module, orientation } = contexte;
  const devise = enTexte(contexte.structure.devise);
  const colonnes = colonnesEtat(module, orientation);
  const montants = colonnes.map(estMontantAffiche);
  const alignementsEntetes = colonnes.map((c) => resoudreAlignement(reglages, ID_ENTETE, c.cle, c.type));
  const donnees: DonneesDocument = {
    ...base(contexte, titre),
    entetes: colonnes.map((c) => c.libelle),
    lignes: fiches.map((fiche) => colonnes.map((c) => valeurColonne(module, c, fiche, devise))),
    alignements: alignementsEntetes.map((a) => a.h),
    alignementsEntetes,
    alignementsCellules: fiches.map((fiche) => {
      const id = enTexte(fiche.id);
      return colonnes.map((c) => resoudreAlignement(reglages, id, c.cle, c.type));
    }),
    densiteTableau: reglages.densiteGlobale,
    signable: true,
  };
  if (fiches.length === 1) donnees.reference = valeurTitreFiche(module, fiches[0]!);
  if (fiches.length >= 2 && montants.some(Boolean)) {
    donnees.ligneTotaux = colonnes.map((c, i) => {
      if (i === 0) return textesDocuments.total(fiches.length);
      if (!montants[i]) return '';
      return formaterMontant(
        fiches.reduce((somme, fiche) => somme + enNombre(fiche[c.cle]), 0),
        devise,
      );
    });
  }
  return donnees;
}

/**
 * An empty grid to fill in away from the computer: a row number, the module's first
 * fields that are typed in (computed ones aside), a box to tick once copied into the
 * application and room for its reference there.
 */
export function donneesFicheVierge(contexte: ContexteDocument): DonneesDocument {
  const { module, orientation } = contexte;
  const T = textesDocuments;
  const champs = module.champs.filter((c) => c.type !== 'calcule').slice(0, geometrie(orientation).maxChampsVierge);
  return {
    ...base(contexte, T.titreVierge(module)),
    entetes: [T.repere, ...champs.map((c) => c.libelle), T.reporte, T.refApp],
    lignes: Array.from({ length: LIGNES_VIERGE[orientation] }, (_, i) => [
      String(i + 1),
      ...champs.map(() => ''),
      T.caseACocher,
      '',
    ]),
    signable: false,
  };
}
