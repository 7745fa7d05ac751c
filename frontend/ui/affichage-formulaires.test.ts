// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  appliquerAffichageFormulaires,
  CLE_AFFICHAGE_LARGE,
  CLE_AFFICHAGE_TELEPHONE,
  lireAffichageFormulaires,
  useAffichageFormulaires,
} from './affichage-formulaires';

const LARGE = false;
const TELEPHONE = true;

const stocker = (cle: string, valeur: unknown) =>
  localStorage.setItem(cle, typeof valeur === 'string' ? valeur : JSON.stringify(valeur));
const stocke = (cle: string): unknown => JSON.parse(localStorage.getItem(cle) ?? 'null');
const valeur = (hauteurChampPx: unknown, espacementLibellePx: unknown, personnaliseParUtilisateur = false) => ({
  hauteurChampPx,
  espacementLibellePx,
  personnaliseParUtilisateur,
  versionSchema: 2,
});
const variables = () => [
  document.documentElement.style.getPropertyValue('--velkor-field-height'),
  document.documentElement.style.getPropertyValue('--velkor-label-gap'),
];

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('style');
});
afterEach(() => vi.restoreAllMocks());

describe('lireAffichageFormulaires', () => {
  it('gives each kind of device its own defaults when nothing is stored', () => {
    expect(lireAffichageFormulaires('a', LARGE)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(lireAffichageFormulaires('a', TELEPHONE)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  it.each<[string, unknown, [number, number]]>([
    ['a height above the range', valeur(70, 8), [56, 8]],
    ['values below the ranges', valeur(30, 1), [40, 2]],
    ['a gap above the range', valeur(48, 20), [48, 16]],
    ['a fraction', valeur(47.6, 3.2), [48, 3]],
    ['numbers written as text', valeur('48', '10'), [44, 8]],
    ['a missing number', { hauteurChampPx: 50 }, [50, 8]],
    ['a value that is not JSON', '{hauteur', [44, 8]],
    ['a list', '[50, 10]', [44, 8]],
  ])('reads %s on a wider window as clamped numbers or defaults', (_cas, stockee, [hauteur, ecart]) => {
    stocker(CLE_AFFICHAGE_LARGE, stockee);
    expect(lireAffichageFormulaires(undefined, LARGE)).toEqual({ hauteurChampPx: hauteur, espacementLibellePx: ecart });
  });

  it("prefers the account's value, else the global one, and reads only this kind of device's key", () => {
    stocker(CLE_AFFICHAGE_LARGE, valeur(50, 10));
    stocker(`${CLE_AFFICHAGE_LARGE}-a`, valeur(54, 12));
    stocker(CLE_AFFICHAGE_TELEPHONE, valeur(46, 4));
    expect(lireAffichageFormulaires('a', LARGE)).toEqual({ hauteurChampPx: 54, espacementLibellePx: 12 });
    expect(lireAffichageFormulaires('b', LARGE)).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
    expect(lireAffichageFormulaires('a', TELEPHONE)).toEqual({ hauteurChampPx: 46, espacementLibellePx: 4 });
  });

  it('turns an unchosen 44/8 on a phone into the phone defaults, written back globally and for the account', () => {
    stocker(`${CLE_AFFICHAGE_TELEPHONE}-a`, { hauteurChampPx: 44, espacementLibellePx: 8 });
    stocker(CLE_AFFICHAGE_TELEPHONE, valeur(50, 6, true));
    expect(lireAffichageFormulaires('a', TELEPHONE)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(stocke(CLE_AFFICHAGE_TELEPHONE)).toEqual(valeur(40, 2, false));
    expect(stocke(`${CLE_AFFICHAGE_TELEPHONE}-a`)).toEqual(valeur(40, 2, false));
  });

  it.each<[string, boolean, unknown]>([
    ['a 44/8 the user chose on a phone', TELEPHONE, valeur(44, 8, true)],
    ['a 44/8 on a wider window', LARGE, valeur(44, 8)],
    ['a 44/9 on a phone', TELEPHONE, valeur(44, 9)],
  ])('keeps %s as it is', (_cas, telephone, stockee) => {
    const cle = telephone ? CLE_AFFICHAGE_TELEPHONE : CLE_AFFICHAGE_LARGE;
    stocker(cle, stockee);
    const lu = lireAffichageFormulaires('a', telephone);
    expect([lu.hauteurChampPx, lu.espacementLibellePx]).toEqual([
      (stockee as { hauteurChampPx: number }).hauteurChampPx,
      (stockee as { espacementLibellePx: number }).espacementLibellePx,
    ]);
    expect(stocke(cle)).toEqual(stockee);
    expect(localStorage.getItem(`${cle}-a`)).toBeNull();
  });

  it('gives the defaults when the storage cannot be read', () => {
    stocker(CLE_AFFICHAGE_TELEPHONE, valeur(52, 12, true));
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('refusé', 'SecurityError');
    });
    expect(lireAffichageFormulaires('a', TELEPHONE)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });
});

describe('appliquerAffichageFormulaires', () => {
  it('sets the root properties and stores the clamped values globally and for the account', () => {
    expect(appliquerAffichageFormulaires({ hauteurChampPx: 70, espacementLibellePx: 0 }, 'a', LARGE)).toEqual({
      hauteurChampPx: 56,
      espacementLibellePx: 2,
    });
    expect(variables()).toEqual(['56px', '2px']);
    expect(stocke(CLE_AFFICHAGE_LARGE)).toEqual(valeur(56, 2, false));
    expect(stocke(`${CLE_AFFICHAGE_LARGE}-a`)).toEqual(valeur(56, 2, false));
    expect(localStorage.getItem(CLE_AFFICHAGE_TELEPHONE)).toBeNull();

    appliquerAffichageFormulaires({ hauteurChampPx: 48, espacementLibellePx: 4 }, undefined, TELEPHONE);
    expect(stocke(CLE_AFFICHAGE_TELEPHONE)).toEqual(valeur(48, 4, false));
    expect(localStorage.length).toBe(3);
  });

  it("keeps the stored mark unless told (the account's first, then the global one)", () => {
    stocker(CLE_AFFICHAGE_TELEPHONE, valeur(44, 8, true));
    appliquerAffichageFormulaires({ hauteurChampPx: 46, espacementLibellePx: 6 }, 'b', TELEPHONE);
    expect(stocke(`${CLE_AFFICHAGE_TELEPHONE}-b`)).toEqual(valeur(46, 6, true));

    stocker(`${CLE_AFFICHAGE_TELEPHONE}-a`, valeur(42, 4, false));
    appliquerAffichageFormulaires({ hauteurChampPx: 46, espacementLibellePx: 6 }, 'a', TELEPHONE);
    expect(stocke(`${CLE_AFFICHAGE_TELEPHONE}-a`)).toEqual(valeur(46, 6, false));

    appliquerAffichageFormulaires({ hauteurChampPx: 44, espacementLibellePx: 8 }, 'a', TELEPHONE, true);
    expect(stocke(`${CLE_AFFICHAGE_TELEPHONE}-a`)).toEqual(valeur(44, 8, true));
    // chosen by the user, a phone's 44/8 stays at the next read
    expect(lireAffichageFormulaires('a', TELEPHONE)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it('lets a second account on the device keep its own height', () => {
    appliquerAffichageFormulaires({ hauteurChampPx: 52, espacementLibellePx: 8 }, 'a', LARGE, true);
    expect(lireAffichageFormulaires('b', LARGE).hauteurChampPx).toBe(52);
    appliquerAffichageFormulaires({ hauteurChampPx: 42, espacementLibellePx: 8 }, 'b', LARGE, true);
    expect(lireAffichageFormulaires('a', LARGE).hauteurChampPx).toBe(52);
    expect(lireAffichageFormulaires('b', LARGE).hauteurChampPx).toBe(42);
  });

  it('still draws the values when the storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    appliquerAffichageFormulaires({ hauteurChampPx: 50, espacementLibellePx: 12 }, 'a', LARGE, true);
    expect(variables()).toEqual(['50px', '12px']);
  });
});

describe('useAffichageFormulaires', () => {
  it("applies the account's values, a change at once, and reads again when the window crosses the phone threshold", () => {
    stocker(`${CLE_AFFICHAGE_LARGE}-a`, valeur(50, 10));
    stocker(CLE_AFFICHAGE_TELEPHONE, valeur(44, 8));
    const { result, rerender } = renderHook(({ telephone }) => useAffichageFormulaires('a', telephone), {
      initialProps: { telephone: LARGE },
    });
    expect(result.current[0]).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
    expect(variables()).toEqual(['50px', '10px']);

    act(() => result.current[1]({ hauteurChampPx: 60, espacementLibellePx: 3 }, true));
    expect(result.current[0]).toEqual({ hauteurChampPx: 56, espacementLibellePx: 3 });
    expect(variables()).toEqual(['56px', '3px']);
    // a wider window keeps the stored mark: only phones record the user's choice
    expect(stocke(`${CLE_AFFICHAGE_LARGE}-a`)).toEqual(valeur(56, 3));

    rerender({ telephone: TELEPHONE });
    expect(result.current[0]).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(variables()).toEqual(['40px', '2px']);
    // the wider window's choice was left where it was
    expect(stocke(`${CLE_AFFICHAGE_LARGE}-a`)).toEqual(valeur(56, 3));

    rerender({ telephone: LARGE });
    expect(result.current[0]).toEqual({ hauteurChampPx: 56, espacementLibellePx: 3 });
  });
});
