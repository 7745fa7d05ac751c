import { createContext, useContext, type ReactNode } from 'react';
import type { Habillage } from './habillage';

// The pieces every chart's drawing is made of, the same on screen and on paper: the SVG
// root, a text, and a mark the keyboard and the pointer can reach. A drawing rendered
// outside a chart frame (for paper, as SVG text) has no frame to report to: its marks are
// then plain shapes, with nothing focusable.

/** What a focused or hovered mark tells its frame: where it is and what it says. */
export interface Infobulle {
  x: number;
  y: number;
  texte: string;
}

/** What every drawing is given: its size (pixels on screen, points on paper) and its dressing. */
export interface Format {
  largeur: number;
  hauteur: number;
  habillage: Habillage;
}

export const ContexteInfobulle = createContext<((infobulle: Infobulle | null) => void) | null>(null);

export function SvgGraphique({
  largeur,
  hauteur,
  habillage,
  titre,
  children,
}: {
  largeur: number;
  hauteur: number;
  habillage: Habillage;
  titre: string;
  children: ReactNode;
}) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={largeur}
      height={hauteur}
      viewBox={`0 0 ${largeur} ${hauteur}`}
      fontFamily={habillage.police}
      fontSize={habillage.taille}
      // on screen a group of named marks; the figure's caption and table tell the rest
      role={habillage.impression ? undefined : 'group'}
      aria-label={habillage.impression ? undefined : titre}
    >
      {children}
    </svg>
  );
}

type Ancre = 'start' | 'middle' | 'end';

/**
 * A line of text whose `y` is its middle (`centre`) or its baseline: the offset is given in
 * units, since the PDF writer's SVG reader takes no baseline keywords.
 */
export function Texte({
  x,
  y,
  habillage,
  ancre = 'start',
  centre = false,
  attenue = false,
  gras = false,
  taille,
  children,
}: {
  x: number;
  y: number;
  habillage: Habillage;
  ancre?: Ancre;
  centre?: boolean;
  attenue?: boolean;
  gras?: boolean;
  taille?: number;
  children: string;
}) {
  const t = taille ?? habillage.taille;
  return (
    <text
      x={x}
      y={centre ? y + t * 0.35 : y}
      textAnchor={ancre}
      fontSize={taille}
      fontWeight={gras ? 'bold' : undefined}
      fill={attenue ? habillage.couleurs.attenue : habillage.couleurs.texte}
    >
      {children}
    </text>
  );
}

/**
 * A mark that names itself: focused (the first of a chart by Tab, the others by the arrow
 * keys, which the frame handles) or hovered, it shows `libelle` at (x, y) in the frame's
 * tooltip; a screen reader reads the same text as its name.
 */
export function ElementActif({
  x,
  y,
  libelle,
  premier,
  children,
}: {
  x: number;
  y: number;
  libelle: string;
  /** The chart's one stop of the Tab key. */
  premier: boolean;
  children: ReactNode;
}) {
  const signaler = useContext(ContexteInfobulle);
  if (!signaler) return <g>{children}</g>;
  const montrer = () => signaler({ x, y, texte: libelle });
  const cacher = () => signaler(null);
  return (
    <g
      className="velkor-graphique-actif"
      data-actif=""
      tabIndex={premier ? 0 : -1}
      role="img"
      aria-label={libelle}
      onFocus={montrer}
      onBlur={cacher}
      onMouseEnter={montrer}
      onMouseLeave={cacher}
    >
      {children}
    </g>
  );
}
