import type { CSSProperties } from 'react';
import type { DefinitionChamp, DefinitionModule, TypeChamp, ValeursFiche } from '../core/catalogue';
import { champParCle, valeurColonne } from '../core/catalogue/presentation';
import type { Fiche } from '../core/fiches';
import { ID_ENTETE, type CibleAlignement } from '../documents/alignement';
import type { AlignementCellule } from '../documents/document';
import { ESPACEMENTS_CSS } from '../documents/page-impression';
import { textesAlignement as T } from './textes';

// What the list's alignment mode works out without React: the wide table's columns, the
// cell it starts on, how its target reads in the bar and how a placement is drawn.

export interface ColonneLarge {
  cle: string;
  champ: DefinitionChamp | undefined;
  libelle: string;
  type: TypeChamp;
  // the cell's text for a record, as the list shows it
  afficher: (fiche: ValeursFiche, devise: string) => string;
}

/** The wide table's columns: the catalogue's first six. */
export function colonnesLarges(module: DefinitionModule): ColonneLarge[] {
  return module.colonnes.slice(0, 6).map((cle) => {
    const champ = champParCle(module, cle);
    const afficher = (fiche: ValeursFiche, devise: string) => valeurColonne(module, champ, fiche, devise);
    return { cle, champ, libelle: champ?.libelle ?? cle, type: champ?.type ?? 'texte', afficher };
  });
}

/** Where the mode starts when nothing is chosen: the first visible row, first column. */
export function premiereCible(colonnes: readonly ColonneLarge[], visibles: readonly Fiche[]): CibleAlignement | null {
  const fiche = visibles[0];
  const colonne = colonnes[0];
  return fiche && colonne ? { idLigne: fiche.id, cle: colonne.cle } : null;
}

/**
 * The target as it stands in the list, with its row's place (from 1), or null when its
 * row or column is no longer shown (filtered out, deleted): the bar then acts as if
 * nothing were chosen rather than on a cell the user cannot see.
 */
export function situerCible(
  colonnes: readonly ColonneLarge[],
  visibles: readonly Fiche[],
  cible: CibleAlignement | null,
): { cible: CibleAlignement; colonne: ColonneLarge; rang: number | null } | null {
  if (!cible) return null;
  const colonne = colonnes.find((c) => c.cle === cible.cle);
  if (!colonne) return null;
  if (cible.idLigne === ID_ENTETE) return { cible, colonne, rang: null };
  const index = visibles.findIndex((f) => f.id === cible.idLigne);
  return index < 0 ? null : { cible, colonne, rang: index + 1 };
}

export function libelleCible(situee: ReturnType<typeof situerCible>): string {
  if (!situee) return T.aucuneCible;
  return situee.rang === null ? T.cibleEntete(situee.colonne.libelle) : T.cibleLigne(situee.rang, situee.colonne.libelle);
}

/** A resolved placement as the cell's style. */
export const stylePlacement = (p: AlignementCellule): CSSProperties => ({
  textAlign: p.h,
  verticalAlign: p.v,
  padding: ESPACEMENTS_CSS[p.pad],
});
