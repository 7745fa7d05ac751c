import { useCallback, useEffect, useRef, useState } from 'react';
import { DELAI_INACTIVITE_COLLABORATEUR, surveillerInactivite } from '../../comptes/inactivite';
import { lireSnapshot } from './api';
import { deconnecterWifi, lireJeton, oublierJeton, reprendreSession, type SessionCollaborateur } from './session';
import { finsSession } from './textes';

// The life of a collaborator's session in the page: the start-up with a token left in
// the tab, the join page, the signed-in shell, and every way back to the join page.

export type EtatCollaborateur =
  { type: 'chargement' } | { type: 'rejoindre'; message: string } | { type: 'connecte'; session: SessionCollaborateur };

export interface SessionEnCours {
  etat: EtatCollaborateur;
  surConnecte: (session: SessionCollaborateur) => void;
  /** The sign-out the user asks for: the server is told. */
  seDeconnecter: () => void;
  /**
   * The server refused the session (revoked, expired): back to the join page with its
   * message, without the sign-out route. The data exchange calls this on a 401.
   */
  sessionRefusee: (message: string) => void;
}

export function useSessionCollaborateur(): SessionEnCours {
  const [etat, setEtat] = useState<EtatCollaborateur>(() =>
    lireJeton() ? { type: 'chargement' } : { type: 'rejoindre', message: '' },
  );

  const enChargement = etat.type === 'chargement';
  useEffect(() => {
    if (!enChargement) return;
    let abandonne = false;
    void reprendreSession(lireJeton(), lireSnapshot).then((reprise) => {
      if (abandonne) return;
      setEtat(reprise.ok ? { type: 'connecte', session: reprise.session } : { type: 'rejoindre', message: reprise.message });
    });
    return () => {
      abandonne = true;
    };
  }, [enChargement]);

  // The session being ended, read outside the state's updater so the server is told once.
  const courant = useRef(etat);
  useEffect(() => {
    courant.current = etat;
  }, [etat]);
  const finir = useCallback((message: string, prevenirServeur: boolean) => {
    const actuel = courant.current;
    if (actuel.type !== 'connecte') return;
    if (prevenirServeur) deconnecterWifi(actuel.session.jeton);
    else oublierJeton();
    courant.current = { type: 'rejoindre', message };
    setEtat(courant.current);
  }, []);

  const jeton = etat.type === 'connecte' ? etat.session.jeton : '';
  useEffect(() => {
    if (!jeton) return;
    const surveillance = surveillerInactivite({
      delai: DELAI_INACTIVITE_COLLABORATEUR,
      surExpiration: (cause) => finir(cause === 'inactivite' ? finsSession.inactivite : finsSession.arrierePlan, true),
    });
    return () => surveillance.arreter();
  }, [jeton, finir]);

  return {
    etat,
    surConnecte: useCallback((session: SessionCollaborateur) => setEtat({ type: 'connecte', session }), []),
    seDeconnecter: useCallback(() => finir(finsSession.deconnexion, true), [finir]),
    sessionRefusee: useCallback((message: string) => finir(message, false), [finir]),
  };
}
