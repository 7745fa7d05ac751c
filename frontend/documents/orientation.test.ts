// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  CLE_ORIENTATIONS,
  choisirOrientation,
  lireOrientation,
  lireOrientations,
  orientationFicheVierge,
  retablirRecommandations,
} from './orientation';

describe("la mémoire d'orientation", () => {
  beforeEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it('sans rien de stocké : fiches en portrait, états et fiches vierges en paysage', () => {
    expect(lireOrientations()).toEqual({
      fiche: 'portrait',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    });
  });

  it.each([
    ['un texte qui n’est pas du JSON', '{liste: portrait'],
    ['une liste', '["portrait"]'],
    ['un nombre', '12'],
    ['null', 'null'],
  ])('%s stocké se lit comme les recommandations', (_cas, stocke) => {
    localStorage.setItem(CLE_ORIENTATIONS, stocke);
    expect(lireOrientations()).toEqual(retablirRecommandations());
  });

  it('un membre inconnu prend sa valeur par défaut sans toucher aux autres membres stockés', () => {
    localStorage.setItem(
      CLE_ORIENTATIONS,
      JSON.stringify({ fiche: 'landscape', liste: 'paysage', vierge: 'portrait', derniere: 'PORTRAIT' }),
    );
    expect(lireOrientations()).toEqual({
      fiche: 'landscape',
      liste: 'landscape',
      vierge: 'portrait',
      contrat: 'portrait',
      derniere: 'portrait',
    });
  });

  it('choisir Paysage pour les fiches vaut pour la fiche suivante, le rétablissement ramène le portrait', () => {
    const memoire = choisirOrientation('fiche', 'landscape');
    expect(memoire).toMatchObject({ fiche: 'landscape', derniere: 'landscape', liste: 'landscape' });
    expect(JSON.parse(localStorage.getItem(CLE_ORIENTATIONS)!)).toEqual(memoire);
    expect(lireOrientation('fiche')).toBe('landscape');

    choisirOrientation('liste', 'portrait');
    expect(lireOrientations()).toMatchObject({ fiche: 'landscape', liste: 'portrait', derniere: 'portrait' });

    retablirRecommandations();
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
    expect(lireOrientation('fiche')).toBe('portrait');
  });

  it('un stockage qui refuse l’écriture laisse le choix à l’écran sans lever', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('plein');
    });
    expect(choisirOrientation('vierge', 'portrait')).toMatchObject({ vierge: 'portrait', derniere: 'portrait' });
    expect(lireOrientation('vierge')).toBe('landscape');
  });

  it("la fiche vierge suit l'orientation de l'état seulement si elle a changé pendant la visite", () => {
    choisirOrientation('vierge', 'portrait');
    expect(orientationFicheVierge(false, 'landscape')).toBe('portrait');
    expect(orientationFicheVierge(true, 'landscape')).toBe('landscape');
  });
});
