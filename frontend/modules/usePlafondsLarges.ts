import { useLayoutEffect, useMemo, useState, type RefObject } from 'react';
import type { ValeursFiche } from '../core/catalogue';
import { cleCellule, ID_ENTETE } from '../documents/alignement';
import { colonnesSouplesLarges, MARGES_CELLULE_LARGE_PX, plafondsTexte, textesColonne } from './largeurs-larges';
import type { ColonneLarge } from './regles-alignement';

/** Set on the table while the columns that are never cut are measured (modules.css). */
export const CLASSE_MESURE = 'velkor-mesure-souples';
export const CLASSE_SOUPLE = 'velkor-contenu-souple';

/**
 * The width of the widest of `textes` as `table` draws its cells: all of them, one a line,
 * in one box laid out once (the rows on screen are only a few of them, and a canvas does
 * not draw figures and glyphs to the pixel as the page does).
 */
function largeurLaPlusLongue(table: HTMLTableElement, textes: readonly string[]): number {
  const boite = document.createElement('div');
  const style = getComputedStyle(table);
  boite.style.cssText = 'position: absolute; visibility: hidden; white-space: pre; width: max-content; left: 0; top: 0';
  boite.style.font = style.font;
  boite.style.fontVariantNumeric = style.fontVariantNumeric;
  boite.textContent = textes.join('\n');
  table.parentElement?.appendChild(boite);
  const largeur = boite.getBoundingClientRect().width;
  boite.remove();
  return Math.ceil(largeur);
}

/**
 * The widest each text column of the wide table may draw its text, by column key, from the
 * room its scrolling box leaves beside the other columns; measured again when the box
 * changes width or the rows change. Until it is measured the map is empty and the style
 * sheet's own bound applies.
 */
export function usePlafondsLarges(
  defilement: RefObject<HTMLDivElement | null>,
  colonnes: readonly ColonneLarge[],
  fiches: readonly ValeursFiche[],
  devise: string,
): ReadonlyMap<string, number> {
  const souples = useMemo(() => colonnesSouplesLarges(colonnes), [colonnes]);
  const textes = useMemo(() => souples.map((c) => textesColonne(c, fiches, devise)), [souples, fiches, devise]);
  const [plafonds, setPlafonds] = useState<ReadonlyMap<string, number>>(() => new Map());

  useLayoutEffect(() => {
    const boite = defilement.current;
    const table = boite?.querySelector('table');
    if (!boite || !table || souples.length === 0) return;
    const souhaits = textes.map((t) => largeurLaPlusLongue(table, t));
    const calculer = () => {
      // The other columns as they are without the texts (the headings still stand, as
      // narrow as their words allow): what is left of the box is the texts' room.
      table.classList.add(CLASSE_MESURE);
      let largeurTextes = 0;
      for (const c of souples)
        largeurTextes +=
          table.querySelector(`th[data-cle-alignement="${cleCellule(ID_ENTETE, c.cle)}"]`)?.getBoundingClientRect().width ?? 0;
      const autres = table.getBoundingClientRect().width - largeurTextes;
      table.classList.remove(CLASSE_MESURE);
      const nouveaux = plafondsTexte(souhaits, boite.clientWidth - autres - souples.length * MARGES_CELLULE_LARGE_PX);
      setPlafonds((actuels) =>
        souples.every((c, i) => actuels.get(c.cle) === nouveaux[i])
          ? actuels
          : new Map(souples.map((c, i) => [c.cle, nouveaux[i]!])),
      );
    };
    calculer();
    if (typeof ResizeObserver === 'undefined') return;
    const observateur = new ResizeObserver(calculer);
    observateur.observe(boite);
    return () => observateur.disconnect();
  }, [defilement, souples, textes]);

  return plafonds;
}
