// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  appliquerReglage,
  CLE_ALIGNEMENTS,
  compterReglages,
  enregistrerReglagesAlignement,
  ID_ENTETE,
  lireReglagesAlignement,
  nettoyerReglages,
  reglagesVides,
  reinitialiserReglagesAlignement,
  resoudreAlignement,
  type ReglagesAlignement,
} from './alignement';
import { CLES_HOSTILES } from '../core/outils-test-cles';

describe("les réglages d'alignement", () => {
  beforeEach(() => localStorage.clear());

  describe('le nettoyage', () => {
    it.each([
      ['pas un objet', 'module1', reglagesVides()],
      ['une liste', [1, 2], reglagesVides()],
      [
        'une densité inconnue',
        { densiteGlobale: 'large', colonnes: {}, cellules: {} },
        { densiteGlobale: 'normal', colonnes: {}, cellules: {} },
      ],
      [
        'des membres invalides et des réglages vidés',
        {
          densiteGlobale: 'confort',
          colonnes: { a: { h: 'right', v: 'haut', pad: 3, x: 1 }, b: { h: 'justify' }, c: 'left' },
          cellules: { 'r1::a': { v: 'bottom' }, 'r2::a': {}, 'r3::a': null },
        },
        { densiteGlobale: 'confort', colonnes: { a: { h: 'right' } }, cellules: { 'r1::a': { v: 'bottom' } } },
      ],
      [
        'des cartes qui ne sont pas des objets',
        { densiteGlobale: 'compact', colonnes: 'a', cellules: [{ h: 'left' }] },
        { densiteGlobale: 'compact', colonnes: {}, cellules: {} },
      ],
    ])('%s', (_cas, valeur, attendu) => {
      expect(nettoyerReglages(valeur)).toEqual(attendu);
    });

    it.each(CLES_HOSTILES)('une colonne stockée sous le nom « %s » reste un réglage comme un autre', (cle) => {
      const lus = nettoyerReglages(JSON.parse(`{"colonnes":{"${cle}":{"h":"right"}}}`));
      expect(Object.getPrototypeOf(lus.colonnes)).toBe(Object.prototype);
      expect(compterReglages(lus)).toBe(1);
      expect(resoudreAlignement(lus, 'r1', cle).h).toBe('right');
      expect(resoudreAlignement(lus, 'r1', 'code_ue').h).toBe('center');
    });

    it('un stockage illisible donne des réglages vides ; la lecture nettoie ce qui est stocké', () => {
      localStorage.setItem(CLE_ALIGNEMENTS, 'pas du JSON');
      expect(lireReglagesAlignement('module1')).toEqual(reglagesVides());
      localStorage.setItem(
        CLE_ALIGNEMENTS,
        JSON.stringify({ module1: { densiteGlobale: '?', colonnes: { x: { h: 'center', pad: 'xxl' } } }, module2: 4 }),
      );
      expect(lireReglagesAlignement('module1')).toEqual({
        densiteGlobale: 'normal',
        colonnes: { x: { h: 'center' } },
        cellules: {},
      });
      expect(lireReglagesAlignement('module2')).toEqual(reglagesVides());
      expect(lireReglagesAlignement('module9')).toEqual(reglagesVides());
    });

    it("l'écriture nettoie le module et garde les autres modules", () => {
      enregistrerReglagesAlignement('module2', { ...reglagesVides(), densiteGlobale: 'compact' });
      const sale = { densiteGlobale: 'confort', colonnes: { a: { h: 'left', v: 'milieu' } }, cellules: { 'x::a': {} } };
      const stocke = enregistrerReglagesAlignement('module1', sale as unknown as ReglagesAlignement);
      expect(stocke).toEqual({ densiteGlobale: 'confort', colonnes: { a: { h: 'left' } }, cellules: {} });
      expect(JSON.parse(localStorage.getItem(CLE_ALIGNEMENTS)!)).toEqual({
        module1: stocke,
        module2: { densiteGlobale: 'compact', colonnes: {}, cellules: {} },
      });
    });
  });

  describe('la résolution : cellule, puis colonne, puis défaut', () => {
    const reglages: ReglagesAlignement = {
      densiteGlobale: 'compact',
      colonnes: { intitule_ue: { h: 'right', pad: 'confort' }, code_ue: { v: 'top' } },
      cellules: { 'r1::intitule_ue': { h: 'center' }, [`${ID_ENTETE}::code_ue`]: { h: 'left', pad: 'normal' } },
    };

    it.each([
      ['la cellule réglée', 'r1', 'intitule_ue', 'texte', { h: 'center', v: 'middle', pad: 'confort' }],
      ['une autre cellule de la colonne', 'r2', 'intitule_ue', 'texte', { h: 'right', v: 'middle', pad: 'confort' }],
      ["l'en-tête réglé", ID_ENTETE, 'code_ue', 'texte', { h: 'left', v: 'top', pad: 'normal' }],
      ['une cellule de code', 'r1', 'code_ue', 'texte', { h: 'center', v: 'top', pad: 'compact' }],
      ['un montant sans réglage', 'r1', 'montant_attendu', 'montant', { h: 'right', v: 'middle', pad: 'compact' }],
      ['un texte sans réglage', 'r1', 'enseignant_amphi', 'texte', { h: 'left', v: 'middle', pad: 'compact' }],
      ['une date sans réglage', 'r1', 'date_debut', 'date', { h: 'center', v: 'middle', pad: 'compact' }],
    ] as const)('%s', (_cas, ligne, cle, type, attendu) => {
      expect(resoudreAlignement(reglages, ligne, cle, type)).toEqual(attendu);
    });
  });

  describe('la barre d’alignement', () => {
    const cellule = { idLigne: 'r1', cle: 'intitule_ue' };

    it('colonne à droite puis une cellule centrée : la cellule centrée, les autres à droite, compte 2', () => {
      let r = appliquerReglage(reglagesVides(), cellule, 'colonne', { h: 'right' });
      r = appliquerReglage(r, cellule, 'cellule', { h: 'center' });
      expect(resoudreAlignement(r, 'r1', 'intitule_ue').h).toBe('center');
      expect(resoudreAlignement(r, 'r2', 'intitule_ue').h).toBe('right');
      expect(resoudreAlignement(r, ID_ENTETE, 'intitule_ue').h).toBe('right');
      expect(compterReglages(r)).toBe(2);
    });

    it('une valeur se fusionne au réglage existant de la cible', () => {
      let r = appliquerReglage(reglagesVides(), cellule, 'cellule', { h: 'right' });
      r = appliquerReglage(r, cellule, 'cellule', { v: 'bottom' });
      r = appliquerReglage(r, { idLigne: ID_ENTETE, cle: 'intitule_ue' }, 'cellule', { pad: 'compact' });
      expect(r.cellules).toEqual({
        'r1::intitule_ue': { h: 'right', v: 'bottom' },
        [`${ID_ENTETE}::intitule_ue`]: { pad: 'compact' },
      });
    });

    it('sans cible, « Confort » règle la densité (compte + 1) ; alignements sans cible sans effet', () => {
      const vides = reglagesVides();
      const confort = appliquerReglage(vides, null, 'cellule', { pad: 'confort' });
      expect(confort).toEqual({ densiteGlobale: 'confort', colonnes: {}, cellules: {} });
      expect(compterReglages(confort)).toBe(1);
      expect(resoudreAlignement(confort, 'r1', 'x').pad).toBe('confort');
      expect(appliquerReglage(vides, null, 'colonne', { h: 'right' })).toBe(vides);
    });

    it('« Réinitialiser » ramène le compte à zéro et les alignements par défaut', () => {
      let r = appliquerReglage(reglagesVides(), cellule, 'colonne', { h: 'right' });
      r = appliquerReglage(r, null, 'colonne', { pad: 'compact' });
      enregistrerReglagesAlignement('module1', r);
      expect(compterReglages(lireReglagesAlignement('module1'))).toBe(2);

      expect(reinitialiserReglagesAlignement('module1')).toEqual(reglagesVides());
      const relus = lireReglagesAlignement('module1');
      expect(compterReglages(relus)).toBe(0);
      expect(resoudreAlignement(relus, 'r1', 'intitule_ue', 'texte')).toEqual({ h: 'left', v: 'middle', pad: 'normal' });
    });
  });
});
