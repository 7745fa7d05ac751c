// How a chart is dressed: its colours, font and size. On screen the colours are the theme's
// custom properties, so a drawing follows the light and the dark theme without being drawn
// again; on paper they are fixed colours (the PDF writer knows no CSS) and the font is one
// the writer embeds, named as it knows it.

export interface Couleurs {
  texte: string;
  /** Secondary text: axes' labels, thresholds. */
  attenue: string;
  grille: string;
  /** Something acquired or coming in. */
  positif: string;
  /** Something failed or going out. */
  negatif: string;
  /** Something not settled yet. */
  neutre: string;
  /** A line of values (an average over time, a balance). */
  trait: string;
  /** The background, for the inside of hollow marks. */
  fond: string;
}

export interface Habillage {
  couleurs: Couleurs;
  /** The font family written on the drawing; on screen none, so the page's applies. */
  police?: string;
  /** Text size in the drawing's units (pixels on screen, points on paper). */
  taille: number;
  /** Drawn for paper: no focusable marks, nothing that needs the page. */
  impression: boolean;
}

export const HABILLAGE_ECRAN: Habillage = {
  couleurs: {
    texte: 'var(--velkor-text)',
    attenue: 'var(--velkor-text-muted)',
    grille: 'var(--velkor-table-grid)',
    positif: 'var(--velkor-status-green)',
    negatif: 'var(--velkor-status-red)',
    neutre: 'var(--velkor-status-gray)',
    // the accent in the shade that reads on each theme's surface
    trait: 'var(--velkor-accent-text)',
    fond: 'var(--velkor-surface)',
  },
  taille: 12,
  impression: false,
};

/** The PDF writer embeds Roboto only; the colours are the light theme's. */
export const POLICE_IMPRESSION = 'Roboto';

export const HABILLAGE_IMPRESSION: Habillage = {
  couleurs: {
    texte: '#111318',
    attenue: '#5a6070',
    grille: '#cbd5e1',
    positif: '#15803d',
    negatif: '#dc2626',
    neutre: '#6b7280',
    trait: '#1d3f91',
    fond: '#ffffff',
  },
  police: POLICE_IMPRESSION,
  taille: 9,
  impression: true,
};
