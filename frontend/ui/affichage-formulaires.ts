// Form display settings: the height of a field and the gap between a label and its
// control, in px, which every form reads through the root's --velkor-field-height and
// --velkor-label-gap. Each kind of device keeps its own in local storage:
//   wider windows "velkor-form-affichage"          (defaults 44 and 8)
//   phones        "velkor-form-affichage-android"  (defaults 40 and 2)
// once globally and once per account (the key + "-" + the account id), as the JSON
//   { hauteurChampPx, espacementLibellePx, personnaliseParUtilisateur, versionSchema: 2 }.
// The account's value wins over the global one. Numbers are clamped to 40–56 and 2–16 on
// every read and write, so a damaged or hand-edited value never draws an unusable form.
//
// Phones used to be given the wider windows' 44/8: a phone value of exactly 44/8 that the
// user did not choose is such a leftover and reads as the phone defaults (written back).
// A value the user set with the sliders on a phone is marked personnaliseParUtilisateur,
// so a phone user who does want 44/8 keeps it. Wider windows need no such mark: their
// writes keep the mark as it is stored (false when nothing is).
import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import { ecrireStockage, lireObjetLocal } from '../core/stockage-navigateur';

export interface AffichageFormulaires {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

export const BORNES_HAUTEUR_CHAMP = { min: 40, max: 56 } as const;
export const BORNES_ESPACEMENT_LIBELLE = { min: 2, max: 16 } as const;

export const CLE_AFFICHAGE_LARGE = 'velkor-form-affichage';
export const CLE_AFFICHAGE_TELEPHONE = 'velkor-form-affichage-android';
const VERSION_SCHEMA = 2;

const DEFAUTS_LARGE: AffichageFormulaires = { hauteurChampPx: 44, espacementLibellePx: 8 };
const DEFAUTS_TELEPHONE: AffichageFormulaires = { hauteurChampPx: 40, espacementLibellePx: 2 };

export const affichageParDefaut = (telephone: boolean): AffichageFormulaires => ({
  ...(telephone ? DEFAUTS_TELEPHONE : DEFAUTS_LARGE),
});

const cleGlobale = (telephone: boolean) => (telephone ? CLE_AFFICHAGE_TELEPHONE : CLE_AFFICHAGE_LARGE);
const cleCompte = (telephone: boolean, compteId: string) => `${cleGlobale(telephone)}-${compteId}`;

function borne(valeur: unknown, defaut: number, { min, max }: { min: number; max: number }): number {
  if (typeof valeur !== 'number' || !Number.isFinite(valeur)) return defaut;
  return Math.min(max, Math.max(min, Math.round(valeur)));
}

export function bornerAffichage(valeurs: AffichageFormulaires, telephone: boolean): AffichageFormulaires {
  const defauts = affichageParDefaut(telephone);
  return {
    hauteurChampPx: borne(valeurs.hauteurChampPx, defauts.hauteurChampPx, BORNES_HAUTEUR_CHAMP),
    espacementLibellePx: borne(valeurs.espacementLibellePx, defauts.espacementLibellePx, BORNES_ESPACEMENT_LIBELLE),
  };
}

/** The stored value of this device kind: the account's, else the global one, else none. */
function valeurStockee(telephone: boolean, compteId?: string): Record<string, unknown> | null {
  return (compteId ? lireObjetLocal(cleCompte(telephone, compteId)) : null) ?? lireObjetLocal(cleGlobale(telephone));
}

function ecrire(valeurs: AffichageFormulaires, personnalise: boolean, telephone: boolean, compteId?: string): void {
  const texte = JSON.stringify({ ...valeurs, personnaliseParUtilisateur: personnalise, versionSchema: VERSION_SCHEMA });
  // A refused write changes nothing on screen: the values hold for the rest of the visit.
  ecrireStockage('local', cleGlobale(telephone), texte);
  if (compteId) ecrireStockage('local', cleCompte(telephone, compteId), texte);
}

export function lireAffichageFormulaires(compteId: string | undefined, telephone: boolean): AffichageFormulaires {
  try {
    const stockee = valeurStockee(telephone, compteId);
    if (!stockee) return affichageParDefaut(telephone);
    if (
      telephone &&
      stockee.personnaliseParUtilisateur !== true &&
      stockee.hauteurChampPx === DEFAUTS_LARGE.hauteurChampPx &&
      stockee.espacementLibellePx === DEFAUTS_LARGE.espacementLibellePx
    ) {
      ecrire(DEFAUTS_TELEPHONE, false, telephone, compteId);
      return affichageParDefaut(telephone);
    }
    return bornerAffichage(stockee as Partial<AffichageFormulaires> as AffichageFormulaires, telephone);
  } catch {
    return affichageParDefaut(telephone);
  }
}

/**
 * Clamps, sets the root's custom properties and stores the values for this device kind.
 * `personnalise` says whether the user chose them; left out, the mark already stored is
 * kept (false when nothing is stored). Gives the values as applied.
 */
export function appliquerAffichageFormulaires(
  valeurs: AffichageFormulaires,
  compteId: string | undefined,
  telephone: boolean,
  personnalise?: boolean,
): AffichageFormulaires {
  const bornees = bornerAffichage(valeurs, telephone);
  const racine = document.documentElement.style;
  racine.setProperty('--velkor-field-height', `${bornees.hauteurChampPx}px`);
  racine.setProperty('--velkor-label-gap', `${bornees.espacementLibellePx}px`);
  const marque = personnalise ?? valeurStockee(telephone, compteId)?.personnaliseParUtilisateur === true;
  ecrire(bornees, marque, telephone, compteId);
  return bornees;
}

interface Choix {
  cle: string;
  valeurs: AffichageFormulaires;
  // undefined: the stored mark is kept
  personnalise: boolean | undefined;
}

/**
 * The settings of the signed-in account on this kind of device, applied to the page
 * whenever they change, read again when the account or the kind of device changes; and
 * the way to change them (`personnalise`: the user chose them, or false for the defaults;
 * only phones record it).
 */
export function useAffichageFormulaires(
  compteId: string,
  telephone: boolean,
): [AffichageFormulaires, (valeurs: AffichageFormulaires, personnalise: boolean) => void] {
  const cle = `${compteId}|${telephone ? 'telephone' : 'large'}`;
  const lues = useMemo(() => lireAffichageFormulaires(compteId, telephone), [compteId, telephone]);
  const [choix, setChoix] = useState<Choix | null>(null);
  // A choice made for another account or kind of device no longer applies.
  const enCours = choix?.cle === cle ? choix : null;
  const valeurs = enCours?.valeurs ?? lues;
  const personnalise = enCours?.personnalise;

  useLayoutEffect(() => {
    appliquerAffichageFormulaires(valeurs, compteId, telephone, personnalise);
  }, [valeurs, compteId, telephone, personnalise]);

  const changer = useCallback(
    (nouvelles: AffichageFormulaires, parUtilisateur: boolean) =>
      setChoix({ cle, valeurs: bornerAffichage(nouvelles, telephone), personnalise: telephone ? parUtilisateur : undefined }),
    [cle, telephone],
  );
  return [valeurs, changer];
}
