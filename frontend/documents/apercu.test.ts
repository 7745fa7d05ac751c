import { describe, expect, it } from 'vitest';
import {
  decouperEnPages,
  facteurAjuste,
  facteurRetenu,
  imageEmbarquee,
  placementCellule,
  tailleCadre,
  TAILLES_FEUILLE_PX,
  zoomer,
  type Dimensions,
  type ModeZoom,
} from './apercu';
import type { Orientation } from './document';

const tailles = (nombre: number, orientation: Orientation) => decouperEnPages(nombre, orientation).map((p) => p.fin - p.debut);

describe('decouperEnPages', () => {
  it.each([
    [35, 'portrait', [16, 16, 3]],
    [35, 'landscape', [10, 10, 10, 5]],
    [16, 'portrait', [16]],
    [17, 'portrait', [16, 1]],
    [0, 'landscape', [0]],
  ] as const)('%i lignes en %s', (nombre, orientation, attendu) => {
    expect(tailles(nombre, orientation)).toEqual(attendu);
  });

  it('enchaîne les pages sans trou ni recouvrement', () => {
    expect(decouperEnPages(35, 'portrait')).toEqual([
      { debut: 0, fin: 16 },
      { debut: 16, fin: 32 },
      { debut: 32, fin: 35 },
    ]);
  });
});

describe('facteurAjuste', () => {
  const portrait = TAILLES_FEUILLE_PX.portrait;
  const paysage = TAILLES_FEUILLE_PX.landscape;
  const cas: [string, Exclude<ModeZoom, 'manual'>, Dimensions, Dimensions, number][] = [
    ['largeur : jamais agrandie au-delà de 100 %', 'width', { largeur: 1200, hauteur: 300 }, portrait, 1],
    ['largeur : zone moins 20 px, arrondie à 4 décimales', 'width', { largeur: 600, hauteur: 300 }, portrait, 0.7305],
    ['largeur : paysage', 'width', { largeur: 600, hauteur: 300 }, paysage, 0.5165],
    ['largeur : zone repliée comptée 240 px', 'width', { largeur: 0, hauteur: 0 }, portrait, 0.3023],
    ['page : la hauteur décide', 'page', { largeur: 1200, hauteur: 900 }, portrait, 0.7836],
    ['page : la largeur décide', 'page', { largeur: 600, hauteur: 900 }, portrait, 0.7305],
    [
      'page : hauteur mise en page plus grande que la nominale',
      'page',
      { largeur: 1200, hauteur: 900 },
      { ...portrait, hauteur: 1400 },
      0.6286,
    ],
    ['page : jamais sous 20 %', 'page', { largeur: 1200, hauteur: 300 }, { ...portrait, hauteur: 5000 }, 0.2],
    ['page : jamais agrandie', 'page', { largeur: 3000, hauteur: 3000 }, paysage, 1],
  ];
  it.each(cas)('%s', (_cas, mode, zone, feuille, attendu) => {
    expect(facteurAjuste(mode, zone, feuille)).toBe(attendu);
  });
});

describe('facteurRetenu', () => {
  it.each([
    [0.5, 0.503, 0.5],
    [0.5, 0.496, 0.5],
    [0.5, 0.5041, 0.5041],
    [0.5, 0.49, 0.49],
  ])('de %f, %f proposé garde %f', (actuel, propose, attendu) => {
    expect(facteurRetenu(actuel, propose)).toBe(attendu);
  });
});

describe('zoomer', () => {
  it.each([
    [1, -1, 0.88],
    [0.88, -1, 0.76],
    [0.28, -1, 0.2],
    [0.2, -1, 0.2],
    [0.3023, 1, 0.422],
    [1.96, 1, 2],
    [2, 1, 2],
  ] as const)('%f, pas %i donne %f', (facteur, sens, attendu) => {
    expect(zoomer(facteur, sens)).toBe(attendu);
  });

  it('dix pas arrière depuis 100 % s’arrêtent à 20 %', () => {
    let facteur = 1;
    const vus: number[] = [];
    for (let i = 0; i < 10; i++) vus.push((facteur = zoomer(facteur, -1)));
    expect(vus).toEqual([0.88, 0.76, 0.64, 0.52, 0.4, 0.28, 0.2, 0.2, 0.2, 0.2]);
  });
});

it('tailleCadre arrondit la feuille réduite au pixel supérieur', () => {
  expect(tailleCadre(TAILLES_FEUILLE_PX.portrait, 0.7305)).toEqual({ largeur: 581, hauteur: 821 });
  expect(tailleCadre(TAILLES_FEUILLE_PX.landscape, 1)).toEqual({ largeur: 1123, hauteur: 794 });
});

describe('placementCellule', () => {
  it.each([
    [
      'le réglage de la cellule prime',
      { h: 'center', v: 'top', pad: 'confort' },
      'right',
      'normal',
      undefined,
      ['center', 'top', '14px 16px'],
    ],
    [
      'sinon l’alignement de la colonne, au milieu, la densité du document',
      undefined,
      'right',
      'compact',
      undefined,
      ['right', 'middle', '6px 9px'],
    ],
    ['sinon le défaut donné (totaux)', {}, undefined, 'normal', 'right', ['right', 'middle', '10px 12px']],
    ['sinon à gauche', undefined, undefined, 'confort', undefined, ['left', 'middle', '14px 16px']],
    [
      'des mots inconnus retombent sur les défauts',
      { h: 'constructor', v: 'toString', pad: 'énorme' },
      'justify',
      'serré',
      undefined,
      ['left', 'middle', '10px 12px'],
    ],
    [
      'un espacement inconnu de cellule garde la densité du document',
      { pad: '__proto__' },
      'left',
      'compact',
      undefined,
      ['left', 'middle', '6px 9px'],
    ],
  ])('%s', (_cas, placement, colonne, densite, defaut, [textAlign, verticalAlign, padding]) => {
    // the values as they could come from storage, not as the types promise them
    const p = placementCellule(placement as never, colonne as never, densite as never, defaut as never);
    expect(p).toEqual({ textAlign, verticalAlign, padding });
  });
});

it('imageEmbarquee ne garde que les images en adresse de données', () => {
  expect(imageEmbarquee(' data:image/png;base64,iVBOR ')).toBe('data:image/png;base64,iVBOR');
  expect(imageEmbarquee('https://exemple.org/logo.png')).toBeUndefined();
  expect(imageEmbarquee('data:text/html,<b>')).toBeUndefined();
  expect(imageEmbarquee(undefined)).toBeUndefined();
});
