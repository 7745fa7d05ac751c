// The inactivity lock: 15 minutes without a pointer press or a key press, or 15 minutes
// spent in the background, end the signed-in session (5 minutes in a collaborator's
// browser). Moving the pointer, scrolling and timers are not input.

export const DELAI_INACTIVITE_APPAREIL_MAITRE = 900_000;
export const DELAI_INACTIVITE_COLLABORATEUR = 300_000;
export const INTERVALLE_CONTROLE_INACTIVITE = 15_000;

export type CauseExpiration = 'inactivite' | 'arriere-plan';

export interface OptionsSurveillance {
  delai: number;
  surExpiration: (cause: CauseExpiration) => void;
  maintenant?: () => number;
}

export interface SurveillanceInactivite {
  arreter: () => void;
}

export function surveillerInactivite({
  delai,
  surExpiration,
  maintenant = Date.now,
}: OptionsSurveillance): SurveillanceInactivite {
  let derniereSaisie = maintenant();
  let masqueDepuis: number | undefined;
  let termine = false;

  const expirer = (cause: CauseExpiration) => {
    if (termine) return;
    arreter();
    surExpiration(cause);
  };
  const noterSaisie = () => {
    derniereSaisie = maintenant();
  };
  const controler = () => {
    // While the page is hidden the return from the background decides, with its own reason.
    if (document.visibilityState === 'hidden') return;
    if (maintenant() - derniereSaisie >= delai) expirer('inactivite');
  };
  const changementVisibilite = () => {
    if (document.visibilityState === 'hidden') {
      masqueDepuis = maintenant();
      return;
    }
    if (masqueDepuis !== undefined && maintenant() - masqueDepuis >= delai) expirer('arriere-plan');
    masqueDepuis = undefined;
  };

  window.addEventListener('pointerdown', noterSaisie, true);
  window.addEventListener('keydown', noterSaisie, true);
  document.addEventListener('visibilitychange', changementVisibilite);
  const minuterie = setInterval(controler, INTERVALLE_CONTROLE_INACTIVITE);

  function arreter() {
    termine = true;
    clearInterval(minuterie);
    window.removeEventListener('pointerdown', noterSaisie, true);
    window.removeEventListener('keydown', noterSaisie, true);
    document.removeEventListener('visibilitychange', changementVisibilite);
  }
  return { arreter };
}
