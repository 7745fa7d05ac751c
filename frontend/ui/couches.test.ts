import { describe, expect, it } from 'vitest';
import { ORDRE_COUCHES_ECRAN, PileCouches, type SorteCouche } from './couches';
import { evenementsRetour } from './retour';

/** A stack whose layers note when they close, and whose page events are noted too. */
function pileDeTest(ouvertes: readonly SorteCouche[], ecranAnnule = false) {
  const fermees: SorteCouche[] = [];
  const evenements: string[] = [];
  const pile = new PileCouches((nom) => {
    evenements.push(nom);
    return !(nom === evenementsRetour.retourModule && ecranAnnule);
  });
  for (const sorte of ouvertes) {
    // a layer that closes is no longer open, as a real one after its state changed
    const retirer = pile.ouvrir(sorte, () => {
      fermees.push(sorte);
      retirer();
      return true;
    });
  }
  return { pile, fermees, evenements };
}

describe("l'ordre d'une demande de retour", () => {
  it.each<[SorteCouche[], SorteCouche[], string[]]>([
    // an open calendar is asked to close through its event, and nothing else moves
    [['calendrier', 'menus', 'question-navigation'], [], [evenementsRetour.fermerCalendrier]],
    [['question-navigation', 'sauvegarde'], ['question-navigation'], []],
    [['sauvegarde', 'conflits', 'menus'], ['sauvegarde'], []],
    [['conflits', 'menus'], ['conflits'], []],
    [['menus', 'sous-vue'], ['menus'], []],
    [[], [], [evenementsRetour.retourModule]],
  ])('ouvertes %j : ferme %j, émet %j', (ouvertes, fermees, evenements) => {
    const test = pileDeTest(ouvertes);
    expect(test.pile.retour()).toBe(ouvertes.length > 0);
    expect(test.fermees).toEqual(fermees);
    expect(test.evenements).toEqual(evenements);
  });

  it("l'écran consomme la demande en annulant son événement ; sinon l'historique prend le relais", () => {
    expect(pileDeTest([], true).pile.retour()).toBe(true);
    expect(pileDeTest([], false).pile.retour()).toBe(false);
  });

  it("les couches de l'écran se ferment une à la fois, dans leur ordre", () => {
    const { pile, fermees } = pileDeTest(['sous-vue', 'feuille-actions', 'suppression', 'question-formulaire']);
    const fermetures = [pile.fermerCoucheEcran(), pile.fermerCoucheEcran()];
    expect(fermees).toEqual(['question-formulaire', 'suppression']);
    expect(fermetures).toEqual([true, true]);
    expect(ORDRE_COUCHES_ECRAN.indexOf('question-formulaire')).toBe(0);
    expect(ORDRE_COUCHES_ECRAN.at(-1)).toBe('sous-vue');
  });

  it("une couche fermée ne compte plus, et une couche qui n'avait rien à fermer laisse passer", () => {
    const pile = new PileCouches(() => true);
    const retirer = pile.ouvrir('menus', () => true);
    pile.ouvrir('sauvegarde', () => false);
    retirer();
    expect(pile.ouverte('menus')).toBe(false);
    expect(pile.retour()).toBe(false);
  });
});
