// Per-cell alignment of the module tables, remembered per module and applied alike to the
// list on screen, the statement PDF, the preview and the print page.
//
// Stored in local storage under "velkor-table-align-v1": a JSON object mapping a module
// id to its settings
//   { densiteGlobale: "compact" | "normal" | "confort",
//     colonnes: { <field key>: Reglage },
//     cellules: { "<record id>::<field key>": Reglage } }
// where a Reglage holds any of h ("left" | "center" | "right"), v ("top" | "middle" |
// "bottom") and pad ("compact" | "normal" | "confort"). A column's header cell uses the
// row id "__header__". Every read and every write cleans: an unknown density becomes
// "normal", only valid members of a setting remain, an empty setting is dropped, a value
// that is not an object gives the defaults. Refused writes are ignored (the settings hold
// on screen for the rest of the visit).

import type { TypeChamp } from '../core/catalogue';
import { alignementParDefaut } from '../core/catalogue/presentation';
import { ecrireStockage, lireObjetLocal } from '../core/stockage-navigateur';
import type { Alignement, AlignementCellule, AlignementVertical, Densite } from './document';
import { definirMembre, estObjet, membrePropre } from '../core/objet';

export const CLE_ALIGNEMENTS = 'velkor-table-align-v1';
export const ID_ENTETE = '__header__';

export interface Reglage {
  h?: Alignement;
  v?: AlignementVertical;
  pad?: Densite;
}

export interface ReglagesAlignement {
  densiteGlobale: Densite;
  colonnes: Record<string, Reglage>;
  cellules: Record<string, Reglage>;
}

export type Portee = 'cellule' | 'colonne';

/** The cell (or header cell, row id `ID_ENTETE`) that the alignment bar acts on. */
export interface CibleAlignement {
  idLigne: string;
  cle: string;
}

const HORIZONTAUX: readonly string[] = ['left', 'center', 'right'];
const VERTICAUX: readonly string[] = ['top', 'middle', 'bottom'];
const DENSITES: readonly string[] = ['compact', 'normal', 'confort'];

const estDansListe =
  <T extends string>(liste: readonly string[]) =>
  (valeur: unknown): valeur is T =>
    typeof valeur === 'string' && liste.includes(valeur);
const estHorizontal = estDansListe<Alignement>(HORIZONTAUX);
const estVertical = estDansListe<AlignementVertical>(VERTICAUX);
export const estDensite = estDansListe<Densite>(DENSITES);

export const reglagesVides = (): ReglagesAlignement => ({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });

export const cleCellule = (idLigne: string, cle: string) => `${idLigne}::${cle}`;

/** Only the valid members; null when none is left. */
function nettoyerReglage(valeur: unknown): Reglage | null {
  if (!estObjet(valeur)) return null;
  const reglage: Reglage = {};
  if (estHorizontal(valeur.h)) reglage.h = valeur.h;
  if (estVertical(valeur.v)) reglage.v = valeur.v;
  if (estDensite(valeur.pad)) reglage.pad = valeur.pad;
  return Object.keys(reglage).length > 0 ? reglage : null;
}

function nettoyerCarte(valeur: unknown): Record<string, Reglage> {
  const carte: Record<string, Reglage> = {};
  if (!estObjet(valeur)) return carte;
  for (const [cle, reglage] of Object.entries(valeur)) {
    const propre = nettoyerReglage(reglage);
    // a stored key may be any text, "__proto__" too: kept as a member, never as the prototype
    if (propre) definirMembre(carte, cle, propre);
  }
  return carte;
}

/** A module's settings as they may be stored, whatever was found. */
export function nettoyerReglages(valeur: unknown): ReglagesAlignement {
  if (!estObjet(valeur)) return reglagesVides();
  return {
    densiteGlobale: estDensite(valeur.densiteGlobale) ? valeur.densiteGlobale : 'normal',
    colonnes: nettoyerCarte(valeur.colonnes),
    cellules: nettoyerCarte(valeur.cellules),
  };
}

function lireCarte(): Record<string, ReglagesAlignement> {
  const stocke = lireObjetLocal(CLE_ALIGNEMENTS) ?? {};
  return Object.fromEntries(Object.entries(stocke).map(([id, reglages]) => [id, nettoyerReglages(reglages)]));
}

export function lireReglagesAlignement(moduleId: string): ReglagesAlignement {
  return membrePropre(lireCarte(), moduleId) ?? reglagesVides();
}

/** Stores the module's settings (cleaned) beside the other modules'; gives what was stored. */
export function enregistrerReglagesAlignement(moduleId: string, reglages: ReglagesAlignement): ReglagesAlignement {
  const propres = nettoyerReglages(reglages);
  ecrireStockage('local', CLE_ALIGNEMENTS, JSON.stringify({ ...lireCarte(), [moduleId]: propres }));
  return propres;
}

/** "Réinitialiser": density "normal", no column and no cell setting, stored at once. */
export const reinitialiserReglagesAlignement = (moduleId: string): ReglagesAlignement =>
  enregistrerReglagesAlignement(moduleId, reglagesVides());

/** The number the "Alignement" button shows: every setting, and the density when changed. */
export function compterReglages(reglages: ReglagesAlignement): number {
  return (
    Object.keys(reglages.cellules).length + Object.keys(reglages.colonnes).length + (reglages.densiteGlobale !== 'normal' ? 1 : 0)
  );
}

/**
 * Where a header (row id `ID_ENTETE`) or a cell sits: the cell's setting, else its
 * column's, else the column's default (horizontal by the field's key and type, vertical
 * "middle", spacing the table's density).
 */
export function resoudreAlignement(
  reglages: ReglagesAlignement,
  idLigne: string,
  cle: string,
  type: TypeChamp = 'texte',
): AlignementCellule {
  const cellule = membrePropre(reglages.cellules, cleCellule(idLigne, cle));
  const colonne = membrePropre(reglages.colonnes, cle);
  return {
    h: cellule?.h ?? colonne?.h ?? alignementParDefaut({ cle, libelle: '', type }),
    v: cellule?.v ?? colonne?.v ?? 'middle',
    pad: cellule?.pad ?? colonne?.pad ?? reglages.densiteGlobale,
  };
}

/**
 * One press in the alignment bar. With a target, the value is merged into the setting of
 * the target's column (scope "colonne") or of the target cell (scope "cellule"). Without
 * a target only a spacing means something: it becomes the table's density. Pure: the
 * caller stores the result.
 */
export function appliquerReglage(
  reglages: ReglagesAlignement,
  cible: CibleAlignement | null,
  portee: Portee,
  valeur: Reglage,
): ReglagesAlignement {
  const ajout = nettoyerReglage(valeur);
  if (!ajout) return reglages;
  if (!cible) {
    return ajout.pad ? { ...reglages, densiteGlobale: ajout.pad } : reglages;
  }
  if (portee === 'colonne') {
    return {
      ...reglages,
      colonnes: { ...reglages.colonnes, [cible.cle]: { ...membrePropre(reglages.colonnes, cible.cle), ...ajout } },
    };
  }
  const cle = cleCellule(cible.idLigne, cible.cle);
  return { ...reglages, cellules: { ...reglages.cellules, [cle]: { ...membrePropre(reglages.cellules, cle), ...ajout } } };
}
