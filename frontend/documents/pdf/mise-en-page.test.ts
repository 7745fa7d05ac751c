import type { Content, ContentTable, CustomTableLayout, DynamicContent, TableCell } from 'pdfmake/interfaces';
import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../../core/structure';
import type { AlignementCellule, DonneesDocument, Orientation } from '../document';
import {
  COTE_CASE,
  COULEURS,
  definitionDocument,
  HAUTEUR_MAX_DESSIN,
  MARGES_PAGE,
  margeVerticale,
  paddingCellules,
  taillePoliceTableau,
  tableau,
  type ImagesDocument,
} from './mise-en-page';

const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

function donnees(autres: Partial<DonneesDocument> = {}, structure: Partial<DonneesDocument['structure']> = {}): DonneesDocument {
  return {
    titre: 'État — Frais, inscription et dossiers',
    dateDocument: '14/03/2027',
    structure: { ...STRUCTURE_PAR_DEFAUT, ...structure },
    entetes: ['Réf.', 'Libellé', 'Montant'],
    lignes: [
      ['A-1', 'Inscription', '10 FCFA'],
      ['A-2', 'Carte', '20 FCFA'],
      ['A-3', 'Bourse', '30 FCFA'],
    ],
    signable: true,
    orientation: 'portrait',
    ...autres,
  };
}

type Noeud = Record<string, unknown>;
const contenu = (d: DonneesDocument, images?: ImagesDocument) => definitionDocument(d, images).content as unknown as Noeud[];
const corps = (t: ContentTable) => t.table.body as (TableCell & Noeud)[][];
const texteDe = (n: unknown): string => JSON.stringify(n);

describe('la page, les polices et le bandeau', () => {
  it.each([
    ['portrait', 9, 399, 140],
    ['landscape', 8.5, 582, 204],
  ] as const)('%s : A4, marges 28/28/28/42, Roboto %s, barre bleue puis or', (orientation, taille, bleu, or) => {
    const definition = definitionDocument(donnees({ orientation }));
    expect(definition).toMatchObject({
      pageSize: 'A4',
      pageOrientation: orientation,
      pageMargins: [28, 28, 28, 42],
      defaultStyle: { font: 'Roboto', fontSize: taille, color: '#111318' },
    });
    const [barre, , filets] = definition.content as unknown as Noeud[];
    expect(barre).toEqual({
      canvas: [
        { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: '#1D3F91' },
        { type: 'rect', x: bleu, y: 0, w: or, h: 5, color: '#E8A808' },
      ],
      margin: [0, 0, 0, 10],
    });
    expect(filets).toEqual({
      canvas: [
        { type: 'line', x1: 0, y1: 0, x2: bleu + or, y2: 0, lineWidth: 1.5, lineColor: '#1D3F91' },
        { type: 'line', x1: 0, y1: 3, x2: bleu + or, y2: 3, lineWidth: 0.8, lineColor: '#E8A808' },
      ],
      margin: [0, 0, 0, 14],
    });
  });

  it('l’en-tête : organisme et niveaux à gauche, mentions, référence et date à droite, 10 entre les colonnes', () => {
    const d = donnees({ reference: 'ADM-SDX-301' }, { nomOrganisme: 'Université', niveaux: ['Faculté', 'Licence 2'] });
    const colonnes = contenu(d)[1]!;
    expect(colonnes).toMatchObject({ columnGap: 10, margin: [0, 0, 0, 10] });
    const [gauche, milieu, droite] = colonnes.columns as Noeud[];
    expect(gauche).toEqual({
      width: '*',
      stack: ['Université', 'Faculté', 'Licence 2'],
      fontSize: 9.5,
      bold: true,
      color: '#1D3F91',
      alignment: 'left',
    });
    expect(milieu).toEqual({ width: 108, text: '' });
    expect(droite).toEqual({
      width: '*',
      stack: ['République du Congo', 'Devise : FCFA (XAF)', 'Réf. : ADM-SDX-301', 'Date : 14/03/2027'],
      fontSize: 8.5,
      color: '#334155',
      alignment: 'right',
    });
    expect(texteDe(contenu(donnees())[1])).not.toContain('Réf. :');
  });

  it.each([
    ['affiché et lisible', true, { logo: PNG }, true],
    ['affiché mais illisible (non préparé)', true, {}, false],
    ['lisible mais pas affiché', false, { logo: PNG }, false],
  ])('le logo %s', (_cas, afficherLogo, images, dessine) => {
    const milieu = (contenu(donnees({}, { afficherLogo, logoDataUrl: PNG }), images)[1]!.columns as Noeud[])[1];
    expect(milieu).toEqual(
      dessine ? { width: 108, stack: [{ image: PNG, fit: [96, 54], alignment: 'center' }] } : { width: 108, text: '' },
    );
  });

  it('le titre en capitales, 13.5 gras centré, 12 dessous', () => {
    expect(contenu(donnees({ titre: 'Unité d’enseignement (UE)' }))[3]).toEqual({
      text: 'UNITÉ D’ENSEIGNEMENT (UE)',
      fontSize: 13.5,
      bold: true,
      color: '#111318',
      alignment: 'center',
      margin: [0, 0, 0, 12],
    });
  });
});

describe('le tableau', () => {
  it.each([
    ['portrait', 5, 9],
    ['portrait', 6, 8.2],
    ['landscape', 7, 8.5],
    ['landscape', 8, 8],
    ['landscape', 9, 8],
  ] as const)('%s à %i colonnes : texte de %s', (orientation, colonnes, taille) => {
    expect(taillePoliceTableau(orientation, colonnes)).toBe(taille);
    const entetes = Array.from({ length: colonnes }, (_, i) => `C${i}`);
    expect(tableau(donnees({ orientation, entetes, lignes: [] })).fontSize).toBe(taille);
  });

  it.each([
    ['portrait', 'compact', 3.5, 3],
    ['portrait', 'normal', 4.5, 4.8],
    ['portrait', 'confort', 7, 7.2],
    ['landscape', 'compact', 3.5, 3],
    ['landscape', 'normal', 5, 4.8],
    ['landscape', 'confort', 7.5, 7.2],
  ] as const)('%s, densité %s : marges intérieures %s × %s', (orientation, densite, h, v) => {
    expect(paddingCellules(orientation, densite)).toEqual({ h, v });
    const layout = tableau(donnees({ orientation, densiteTableau: densite })).layout as CustomTableLayout;
    const noeud = {} as never;
    expect([layout.paddingLeft?.(0, noeud), layout.paddingRight?.(2, noeud)]).toEqual([h, h]);
    expect([layout.paddingTop?.(1, noeud), layout.paddingBottom?.(3, noeud)]).toEqual([v, v]);
  });

  it.each([
    [{ v: 'top', pad: 'normal' }, [0, 5]],
    [{ v: 'top', pad: 'confort' }, [0, 8]],
    [{ v: 'bottom', pad: 'compact' }, [3, 0]],
    [{ v: 'middle', pad: 'confort' }, [4, 4]],
    [{ v: 'middle', pad: 'normal' }, [0, 0]],
    [{ v: 'middle', pad: 'compact' }, [0, 0]],
    [undefined, [0, 0]],
  ] as const)('placement vertical %o : %o dessus et dessous', (placement, attendu) => {
    expect(margeVerticale(placement)).toEqual(attendu);
  });

  it('en-tête répété, lignes insécables, largeurs en parts de la largeur utile', () => {
    const t = tableau(donnees({ largeursColonnes: [20, 30, 50] }));
    expect(t.table).toMatchObject({ headerRows: 1, dontBreakRows: true, widths: ['20%', '30%', '50%'] });
    expect(tableau(donnees()).table.widths).toEqual(['33.333333333333336%', '33.333333333333336%', '33.333333333333336%']);
    // widths that do not fit the columns are not used
    expect(tableau(donnees({ largeursColonnes: [50, 50] })).table.widths).toHaveLength(3);
  });

  it('les traits : cadre et ligne sous l’en-tête 0.9, intérieurs 0.65 ; cadre #64748B, intérieurs #94A3B8', () => {
    const t = tableau(donnees({ ligneTotaux: ['TOTAL (3)', '', '60 FCFA'] }));
    const l = t.layout as Required<CustomTableLayout>;
    const n = t as never;
    // five rows: lines 0 (top) to 5 (bottom); four columns of lines
    expect([0, 1, 2, 3, 4, 5].map((i) => l.hLineWidth(i, n))).toEqual([0.9, 0.9, 0.65, 0.65, 0.65, 0.9]);
    expect([0, 1, 2, 3].map((i) => l.vLineWidth(i, n))).toEqual([0.9, 0.65, 0.65, 0.9]);
    const couleurH = l.hLineColor as (i: number, n: never, colonne: number) => string;
    const couleurV = l.vLineColor as (i: number, n: never, ligne: number) => string;
    expect([0, 1, 2, 5].map((i) => couleurH(i, n, 0))).toEqual(['#64748B', '#94A3B8', '#94A3B8', '#64748B']);
    expect([0, 1, 3].map((i) => couleurV(i, n, 0))).toEqual(['#64748B', '#94A3B8', '#64748B']);
  });

  it('en-têtes blancs sur bleu, lignes paires teintées, totaux gras sur #E4E7EC alignés comme les colonnes', () => {
    const t = tableau(donnees({ alignements: ['center', 'left', 'right'], ligneTotaux: ['TOTAL (3)', '', '60 FCFA'] }));
    const [entete, , , l3, totaux] = corps(t);
    expect(entete![2]).toEqual({ text: 'Montant', alignment: 'right', bold: true, color: '#FFFFFF', fillColor: '#1D3F91' });
    // the tint is the layout's: the second record row only (rows 0 and 4 are header and totals)
    const teinte = (t.layout as Required<CustomTableLayout>).fillColor as (ligne: number, n: never, colonne: number) => unknown;
    expect([0, 1, 2, 3, 4].map((ligne) => teinte(ligne, t as never, 0))).toEqual([null, null, '#F8FAFC', null, null]);
    expect(l3![0]).toEqual({ text: 'A-3', alignment: 'center' });
    expect(totaux).toEqual([
      { text: 'TOTAL (3)', alignment: 'center', bold: true, fillColor: '#E4E7EC' },
      { text: '', alignment: 'left', bold: true, fillColor: '#E4E7EC' },
      { text: '60 FCFA', alignment: 'right', bold: true, fillColor: '#E4E7EC' },
    ]);
  });

  it('chaque en-tête et cellule suit son alignement résolu, sinon la colonne, sinon la gauche', () => {
    const a = (h: AlignementCellule['h'], v: AlignementCellule['v'], pad: AlignementCellule['pad']) => ({ h, v, pad });
    const t = tableau(
      donnees({
        entetes: ['Réf.', 'Libellé'],
        lignes: [
          ['A-1', 'Inscription'],
          ['A-2', 'Carte'],
        ],
        alignementsEntetes: [a('center', 'bottom', 'normal'), a('right', 'middle', 'normal')],
        alignementsCellules: [[a('left', 'top', 'confort'), a('right', 'middle', 'confort')]],
      }),
    );
    const [entete, l1, l2] = corps(t);
    expect(entete![0]).toMatchObject({ alignment: 'center', margin: [0, 5, 0, 0] });
    expect(entete![1]).not.toHaveProperty('margin');
    expect(l1![0]).toEqual({ text: 'A-1', alignment: 'left', margin: [0, 0, 0, 8] });
    expect(l1![1]).toEqual({ text: 'Inscription', alignment: 'right', margin: [0, 4, 0, 4] });
    expect(l2![1]).toMatchObject({ text: 'Carte', alignment: 'left' });
  });
});

describe('un relevé : identification, dessins et lignes de groupe', () => {
  const releve = donnees({
    identification: [
      { libelle: 'Nom et prénoms', valeur: 'Awa Diallo' },
      { libelle: 'Année universitaire', valeur: '2026-2027' },
    ],
    dessins: [
      { titre: 'Moyennes', svg: '<svg width="400" height="200"/>' },
      { titre: 'Crédits', svg: '<svg viewBox="0 0 10 10"/>' },
    ],
    lignesGroupes: [0, 2],
  });

  it('sous le titre, l’identification encadrée puis chaque dessin avec son titre, ajusté à la largeur utile, puis le tableau', () => {
    const [, , , titre, identification, dessin1, dessin2, table] = contenu(releve);
    expect(titre).toMatchObject({ text: 'ÉTAT — FRAIS, INSCRIPTION ET DOSSIERS' });
    expect((identification!.table as Noeud).body).toEqual([
      [
        {
          text: [
            { text: 'Nom et prénoms : ', color: '#334155' },
            { text: 'Awa Diallo', bold: true },
          ],
        },
      ],
      [
        {
          text: [
            { text: 'Année universitaire : ', color: '#334155' },
            { text: '2026-2027', bold: true },
          ],
        },
      ],
    ]);
    expect(dessin1).toEqual({
      unbreakable: true,
      stack: [
        { text: 'Moyennes', bold: true, fontSize: 10, color: '#1D3F91', margin: [0, 0, 0, 4] },
        { svg: '<svg width="400" height="200"/>', fit: [539, HAUTEUR_MAX_DESSIN], alignment: 'center' },
      ],
      margin: [0, 0, 0, 12],
    });
    expect(texteDe(dessin2)).toContain('Crédits');
    expect(table).toHaveProperty('table');
    // a document without them keeps its layout: title, then table
    expect(contenu(donnees())[4]).toHaveProperty('table.headerRows', 1);
  });

  it('les lignes de groupe en gras sur leur teinte, qui remplace celle des lignes paires', () => {
    const t = tableau(releve);
    const [, l1, l2, l3] = corps(t);
    expect([l1![0], l2![0], l3![0]].map((c) => c!.bold === true)).toEqual([true, false, true]);
    const teinte = (t.layout as Required<CustomTableLayout>).fillColor as (ligne: number, n: never, colonne: number) => unknown;
    expect([1, 2, 3].map((ligne) => teinte(ligne, t as never, 0))).toEqual([COULEURS.groupe, '#F8FAFC', COULEURS.groupe]);
  });
});

describe('la case à cocher de la fiche vierge', () => {
  it('est dessinée en carré d’environ 4 mm, cadre #64748B ; un texte qui la contient reste un texte', () => {
    const t = tableau(
      donnees({
        entetes: ['Repère', 'Libellé', 'Reporté'],
        lignes: [
          ['1', '', '[ ]'],
          ['2', 'coché : [ ] non', '[ ]'],
        ],
      }),
    );
    const [, l1, l2] = corps(t);
    const carre = { type: 'rect', x: 0, y: 0, w: COTE_CASE, h: COTE_CASE, lineWidth: 0.9, lineColor: '#64748B' };
    expect(l1![2]).toEqual({ canvas: [carre] });
    expect(l2![2]).toEqual({ canvas: [carre] });
    expect(l2![1]).toMatchObject({ text: 'coché : [ ] non' });
  });
});

describe('le bloc de signature', () => {
  const bloc = (d: DonneesDocument, images?: ImagesDocument) => contenu(d, images)[5] as Noeud;
  const pile = (d: DonneesDocument, images?: ImagesDocument) => ((bloc(d, images).columns as Noeud[])[1]!.stack as Noeud[]) ?? [];

  it('insécable, dans une colonne de 240 à droite, 22 sous le tableau ; absent d’un document non signable', () => {
    expect(bloc(donnees())).toMatchObject({
      unbreakable: true,
      margin: [0, 22, 0, 0],
      columns: [
        { width: '*', text: '' },
        { width: 240, alignment: 'center' },
      ],
    });
    expect(contenu(donnees({ signable: false }))).toHaveLength(5);
  });

  it('« Apposer ma signature » sans image importée : l’emplacement « Signature et cachet »', () => {
    const p = pile(donnees({}, { apposerSignature: true, villeSignature: ' ', signataireFonction: '' }));
    expect(p).toEqual([
      { text: 'Fait à ________, le 14/03/2027', fontSize: 8.5, color: '#475569', margin: [0, 0, 0, 5] },
      { text: 'Le Responsable', bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
      { text: 'Signature et cachet', fontSize: 8, color: '#5A6070', margin: [0, 18, 0, 32] },
    ]);
  });

  it('signature et cachet apposés : une rangée centrée, « Signature importée », puis le signataire', () => {
    const structure = { apposerSignature: true, apposerCachet: true, signataireTitre: 'Dr.', signataireNom: 'A. Kerval' };
    const p = pile(donnees({}, structure), { signature: PNG, cachet: PNG });
    expect(p[2]).toEqual({
      columnGap: 8,
      columns: [
        { width: '*', text: '' },
        { width: 'auto', stack: [{ image: PNG, fit: [105, 64], alignment: 'center' }] },
        { width: 'auto', stack: [{ image: PNG, fit: [72, 72], alignment: 'center' }] },
        { width: '*', text: '' },
      ],
      margin: [0, 2, 0, 6],
    });
    expect(p[3]).toEqual({ text: 'Signature importée', italics: true, fontSize: 7, color: '#64748B', margin: [0, 0, 0, 4] });
    expect(p[4]).toEqual({ text: 'Dr. A. Kerval', bold: true, fontSize: 10, color: '#1D3F91' });
  });

  it('seul le cachet apposé est dessiné quand la signature ne l’est pas', () => {
    const p = pile(donnees({}, { apposerSignature: false, apposerCachet: true }), { signature: PNG, cachet: PNG });
    expect(texteDe(p[2])).toContain('[72,72]');
    expect(texteDe(p[2])).not.toContain('[105,64]');
  });
});

describe('le pied de page', () => {
  it.each([
    ['portrait', 'A4 Portrait · Page 2 sur 3'],
    ['landscape', 'A4 Paysage · Page 2 sur 3'],
  ] as const)('%s', (orientation: Orientation, texte) => {
    const pied = definitionDocument(donnees({ orientation })).footer as DynamicContent;
    const page = pied(2, 3, { width: 0, height: 0, orientation }) as Content;
    expect(page).toEqual({
      columns: [
        { width: '*', text: '' },
        { width: 'auto', text: texte, fontSize: 7.5, color: COULEURS.pied },
      ],
      margin: [MARGES_PAGE[0], 8, MARGES_PAGE[2], 16],
    });
  });
});
