// The orientation memory: one remembered orientation per document type, in local storage
// under "velkor-doc-orientation-v1" as a JSON object
//   { fiche, liste, vierge, contrat, derniere }, each "portrait" or "landscape".
// `contrat` is reserved (no module document uses it) and is carried along; `derniere` is
// the orientation most recently chosen for any type. Reading never fails: a member that is
// not one of the two words reads as its default, and so does everything when the key is
// absent or not JSON. A write that the storage refuses is ignored; the screen keeps the
// choice it was given for the rest of the visit.

import { ecrireStockage, lireObjetLocal, supprimerStockage } from '../core/stockage-navigateur';
import { estOrientation, type Orientation, type TypeDocument } from './document';

export const CLE_ORIENTATIONS = 'velkor-doc-orientation-v1';

export type TypeOrientation = TypeDocument | 'contrat';
export type MemoireOrientations = Record<TypeOrientation | 'derniere', Orientation>;

/** The recommended orientations, which are also the defaults. */
export const ORIENTATIONS_RECOMMANDEES: Readonly<MemoireOrientations> = {
  fiche: 'portrait',
  liste: 'landscape',
  vierge: 'landscape',
  contrat: 'portrait',
  derniere: 'portrait',
};

const MEMBRES = Object.keys(ORIENTATIONS_RECOMMANDEES) as (keyof MemoireOrientations)[];

export function lireOrientations(): MemoireOrientations {
  const stocke = lireObjetLocal(CLE_ORIENTATIONS) ?? {};
  const lu = { ...ORIENTATIONS_RECOMMANDEES };
  for (const membre of MEMBRES) {
    const valeur = stocke[membre];
    if (estOrientation(valeur)) lu[membre] = valeur;
  }
  return lu;
}

export const lireOrientation = (type: TypeOrientation): Orientation => lireOrientations()[type];

export const orientationRecommandee = (type: TypeOrientation): Orientation => ORIENTATIONS_RECOMMANDEES[type];

/** Stores the choice for the type (and as the last one chosen); gives the whole memory. */
export function choisirOrientation(type: TypeOrientation, orientation: Orientation): MemoireOrientations {
  const memoire = { ...lireOrientations(), [type]: orientation, derniere: orientation };
  ecrireStockage('local', CLE_ORIENTATIONS, JSON.stringify(memoire));
  return memoire;
}

/** Forgets every stored choice: each type is back to its recommended orientation. */
export function retablirRecommandations(): MemoireOrientations {
  supprimerStockage('local', CLE_ORIENTATIONS);
  return { ...ORIENTATIONS_RECOMMANDEES };
}

/**
 * The blank sheet follows the statement orientation when the user changed it during this
 * visit of the module (the sheet is then meant to match the statement just chosen),
 * else the stored default for blank sheets.
 */
export function orientationFicheVierge(etatModifieCetteVisite: boolean, orientationEtat: Orientation): Orientation {
  return etatModifieCetteVisite ? orientationEtat : lireOrientation('vierge');
}
