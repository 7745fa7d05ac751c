// Where the shell stands, as a reducer over the pure history functions: the current
// screen and module, the history, the screen's sub-view and "unsaved" flag, the two
// pull-down menus, and the move kept waiting by the unsaved-changes question. A move is
// a place to go and the history to have once there, so the waiting move is data (a
// place), never a closure over an older state.

import type { Capacites } from '../comptes/roles';
import type { SousVue } from '../modules/EcranModule';
import type { IdEcran } from './ecrans';
import { depiler, empiler, type Lieu } from './historique';

interface Deplacement {
  lieu: Lieu;
  historique: Lieu[];
}

export interface EtatNavigation {
  ecran: IdEcran;
  moduleId: string;
  historique: Lieu[];
  // as the screen last reported them
  sousVue: SousVue;
  nonEnregistre: boolean;
  menus: { modules: boolean; plus: boolean };
  // the move the unsaved-changes question holds back, if any
  enAttente: Deplacement | null;
  // counts the screen switches (the shell scrolls to the top and recounts after each)
  bascules: number;
}

export type ActionNavigation =
  | { type: 'aller'; ecran: IdEcran; reinitialiser?: boolean }
  | { type: 'ouvrir-module'; moduleId: string }
  | { type: 'retour' }
  | { type: 'continuer' }
  | { type: 'quitter' }
  | { type: 'non-enregistre'; valeur: boolean }
  | { type: 'sous-vue'; sousVue: SousVue }
  | { type: 'menu-modules' }
  | { type: 'menu-plus' }
  | { type: 'fermer-menus' };

const MENUS_FERMES = { modules: false, plus: false };

export function navigationInitiale(moduleId: string): EtatNavigation {
  return {
    ecran: 'accueil',
    moduleId,
    historique: [],
    sousVue: 'liste',
    nonEnregistre: false,
    menus: MENUS_FERMES,
    enAttente: null,
    bascules: 0,
  };
}

export function lieuCourant(n: EtatNavigation): Lieu {
  return n.ecran === 'module' ? { ecran: 'module', moduleId: n.moduleId } : { ecran: n.ecran };
}

/**
 * Screens some users may not open: the team, the journal and the settings need their
 * capability and are never open to a collaborator. The menus show what this allows, and
 * a move elsewhere is ignored.
 */
export function ecranPermis(ecran: IdEcran, capacites: Capacites, modeCollaborateur: boolean): boolean {
  switch (ecran) {
    case 'equipe':
      return !modeCollaborateur && capacites.peutGererEquipe;
    case 'journal':
      return !modeCollaborateur && capacites.peutVoirAudit;
    case 'parametres':
      return !modeCollaborateur && capacites.peutGererParametres;
    default:
      return true;
  }
}

function basculer(n: EtatNavigation, { lieu, historique }: Deplacement): EtatNavigation {
  return {
    ...n,
    ecran: lieu.ecran,
    moduleId: lieu.moduleId ?? n.moduleId,
    historique,
    sousVue: 'liste',
    nonEnregistre: false,
    menus: MENUS_FERMES,
    enAttente: null,
    bascules: n.bascules + 1,
  };
}

/** A move runs at once, unless the screen holds unsaved changes: then it waits for the question. */
function gardee(n: EtatNavigation, deplacement: Deplacement): EtatNavigation {
  if (n.nonEnregistre) return { ...n, menus: MENUS_FERMES, enAttente: deplacement };
  return basculer(n, deplacement);
}

export function naviguer(n: EtatNavigation, action: ActionNavigation): EtatNavigation {
  switch (action.type) {
    case 'aller': {
      const lieu: Lieu = { ecran: action.ecran };
      const historique = action.reinitialiser || action.ecran === 'accueil' ? [] : empiler(n.historique, lieuCourant(n), lieu);
      return gardee(n, { lieu, historique });
    }
    case 'ouvrir-module': {
      const lieu: Lieu = { ecran: 'module', moduleId: action.moduleId };
      return gardee(n, { lieu, historique: empiler(n.historique, lieuCourant(n), lieu) });
    }
    case 'retour': {
      const { historique, precedent } = depiler(n.historique, lieuCourant(n));
      return precedent ? gardee(n, { lieu: precedent, historique }) : n;
    }
    case 'continuer':
      return n.enAttente ? { ...n, enAttente: null } : n;
    case 'quitter':
      return n.enAttente ? basculer(n, n.enAttente) : n;
    case 'non-enregistre':
      return n.nonEnregistre === action.valeur ? n : { ...n, nonEnregistre: action.valeur };
    case 'sous-vue':
      return n.sousVue === action.sousVue ? n : { ...n, sousVue: action.sousVue };
    case 'menu-modules':
      return { ...n, menus: { modules: !n.menus.modules, plus: false } };
    case 'menu-plus':
      return { ...n, menus: { modules: false, plus: !n.menus.plus } };
    case 'fermer-menus':
      return n.menus.modules || n.menus.plus ? { ...n, menus: MENUS_FERMES } : n;
  }
}
