import { describe, expect, it } from 'vitest';
import { depiler, empiler, TAILLE_HISTORIQUE, type Lieu } from './historique';

const accueil: Lieu = { ecran: 'accueil' };
const module = (n: number): Lieu => ({ ecran: 'module', moduleId: `module${n}` });

describe("l'historique de navigation", () => {
  it('après 45 déplacements distincts, seuls les 40 derniers lieux quittés restent', () => {
    let historique: Lieu[] = [];
    let courant: Lieu = accueil;
    for (let i = 1; i <= 45; i++) {
      const vers: Lieu = { ecran: 'module', moduleId: `m${i}` };
      historique = empiler(historique, courant, vers);
      courant = vers;
    }
    expect(historique).toHaveLength(TAILLE_HISTORIQUE);
    // the dashboard and the places of moves 1 to 4 are gone; the place of move 44 is last
    expect(historique[0]).toEqual({ ecran: 'module', moduleId: 'm5' });
    expect(historique.at(-1)).toEqual({ ecran: 'module', moduleId: 'm44' });
  });

  it('ouvrir deux fois de suite le même module ne retient qu’une entrée', () => {
    let h = empiler([], accueil, module(2));
    h = empiler(h, module(2), module(2));
    expect(h).toEqual([accueil]);
  });

  it('module 2, module 3, paramètres, puis trois retours : module 3, module 2, tableau de bord', () => {
    let h: Lieu[] = [];
    h = empiler(h, accueil, module(2));
    h = empiler(h, module(2), module(3));
    h = empiler(h, module(3), { ecran: 'parametres' });
    const visites: Lieu[] = [];
    let courant: Lieu = { ecran: 'parametres' };
    for (let i = 0; i < 3; i++) {
      const r = depiler(h, courant);
      h = r.historique;
      courant = r.precedent!;
      visites.push(courant);
    }
    expect(visites).toEqual([module(3), module(2), accueil]);
  });

  it('un retour sans historique mène au tableau de bord, et ne fait rien sur le tableau de bord', () => {
    expect(depiler([], { ecran: 'journal' }).precedent).toEqual(accueil);
    expect(depiler([], accueil).precedent).toBeUndefined();
  });
});
