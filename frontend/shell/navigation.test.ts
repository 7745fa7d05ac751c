import { describe, expect, it } from 'vitest';
import { capacitesRole } from '../comptes/roles';
import { ecranPermis, navigationInitiale, naviguer, type ActionNavigation, type EtatNavigation } from './navigation';

const suite = (actions: ActionNavigation[], depart = navigationInitiale('module1')): EtatNavigation =>
  actions.reduce(naviguer, depart);
const ouvrir = (moduleId: string): ActionNavigation => ({ type: 'ouvrir-module', moduleId });

describe('la navigation', () => {
  it('un changement d’écran ferme les menus, remet la sous-vue à « liste » et compte la bascule', () => {
    const n = suite([
      ouvrir('module3'),
      { type: 'sous-vue', sousVue: 'formulaire' },
      { type: 'menu-plus' },
      { type: 'aller', ecran: 'aide' },
    ]);
    expect(n).toMatchObject({
      ecran: 'aide',
      moduleId: 'module3',
      sousVue: 'liste',
      menus: { modules: false, plus: false },
      bascules: 2,
    });
    expect(n.historique).toEqual([{ ecran: 'accueil' }, { ecran: 'module', moduleId: 'module3' }]);
  });

  it('le tableau de bord, ou une remise à zéro, vide l’historique', () => {
    expect(suite([ouvrir('module2'), { type: 'aller', ecran: 'aide' }, { type: 'aller', ecran: 'accueil' }]).historique).toEqual(
      [],
    );
    expect(suite([ouvrir('module2'), { type: 'aller', ecran: 'journal', reinitialiser: true }]).historique).toEqual([]);
  });

  it('un retour rend le module du lieu quitté ; sur le tableau de bord sans historique, rien ne change', () => {
    const n = suite([ouvrir('module2'), ouvrir('module4'), { type: 'retour' }]);
    expect(n).toMatchObject({ ecran: 'module', moduleId: 'module2', historique: [{ ecran: 'accueil' }] });
    const accueil = navigationInitiale('module1');
    expect(naviguer(accueil, { type: 'retour' })).toBe(accueil);
  });

  it('un menu ouvre l’un et ferme l’autre', () => {
    expect(suite([{ type: 'menu-modules' }]).menus).toEqual({ modules: true, plus: false });
    expect(suite([{ type: 'menu-modules' }, { type: 'menu-plus' }]).menus).toEqual({ modules: false, plus: true });
    expect(suite([{ type: 'menu-plus' }, { type: 'menu-plus' }]).menus).toEqual({ modules: false, plus: false });
  });
});

describe('la garde des modifications non enregistrées', () => {
  const modifie = suite([ouvrir('module3'), { type: 'non-enregistre', valeur: true }, { type: 'menu-modules' }]);

  it.each<[string, ActionNavigation, object]>([
    ['un autre écran', { type: 'aller', ecran: 'parametres' }, { ecran: 'parametres' }],
    ['un autre module', ouvrir('module5'), { ecran: 'module', moduleId: 'module5' }],
    ['un retour', { type: 'retour' }, { ecran: 'accueil' }],
  ])('%s attend la question, sous forme d’un lieu', (_cas, action, lieu) => {
    const attente = naviguer(modifie, action);
    expect(attente).toMatchObject({ ecran: 'module', moduleId: 'module3', menus: { modules: false, plus: false } });
    expect(attente.enAttente?.lieu).toEqual(lieu);

    const reste = naviguer(attente, { type: 'continuer' });
    expect(reste).toMatchObject({ ecran: 'module', enAttente: null, nonEnregistre: true });

    const parti = naviguer(attente, { type: 'quitter' });
    expect(parti).toMatchObject({ ...lieu, enAttente: null, nonEnregistre: false });
  });

  it('suit le drapeau de l’écran quel qu’il soit, et ne garde plus rien une fois parti', () => {
    const parametres = suite([
      { type: 'aller', ecran: 'parametres' },
      { type: 'non-enregistre', valeur: true },
      { type: 'aller', ecran: 'aide' },
    ]);
    expect(parametres.enAttente?.lieu).toEqual({ ecran: 'aide' });
    const parti = naviguer(parametres, { type: 'quitter' });
    expect(naviguer(parti, { type: 'aller', ecran: 'apropos' })).toMatchObject({ ecran: 'apropos', enAttente: null });
  });
});

describe('les écrans permis', () => {
  it.each<[string, boolean, string[]]>([
    ['proprietaire', false, ['accueil', 'module', 'parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos']],
    ['gestionnaire', false, ['accueil', 'module', 'journal', 'formation', 'aide', 'apropos']],
    ['lecteur', false, ['accueil', 'module', 'formation', 'aide', 'apropos']],
    ['proprietaire', true, ['accueil', 'module', 'formation', 'aide', 'apropos']],
  ])('%s (collaborateur : %s)', (role, collaborateur, permis) => {
    const ecrans = ['accueil', 'module', 'parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos'] as const;
    expect(ecrans.filter((e) => ecranPermis(e, capacitesRole(role), collaborateur))).toEqual(permis);
  });
});
