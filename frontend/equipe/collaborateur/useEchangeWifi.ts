import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { demarrerSondage, EchangeWifi, transportWifi, type EtatEchange, type TransportWifi } from '../../core/echange-wifi';
import type { EntreeConflit } from '../../core/paquet-sync';
import type { SessionCollaborateur } from './session';

// A signed-in collaborator's exchange with the sharing server, for the life of the
// component showing that session (keyed on its token): the snapshot is read at once and
// then every 4 seconds (or the queue replayed first), and each change of state re-renders.

export interface EchangeEnCours {
  echange: EchangeWifi;
  etat: EtatEchange;
  /** The banner's button: replay the queue (postponed conflicts too) or read the snapshot now. */
  synchroniser: () => void;
}

export function useEchangeWifi(
  session: SessionCollaborateur,
  sessionRefusee: (message: string) => void,
  ajouterConflit: (entree: EntreeConflit) => void,
  transport: TransportWifi = transportWifi,
  intervalle = 4000,
): EchangeEnCours {
  const [echange] = useState(
    () =>
      new EchangeWifi(
        { transport, session: () => ({ jeton: session.jeton, compte: session.compte.id }), sessionRefusee, ajouterConflit },
        session.tables,
      ),
  );
  const etat = useSyncExternalStore(
    useCallback((changer: () => void) => echange.ecouter(changer), [echange]),
    () => echange.etat,
  );
  useEffect(() => {
    void echange.synchroniser().catch(() => undefined);
    return demarrerSondage(echange, intervalle);
  }, [echange, intervalle]);

  const synchroniser = useCallback(() => void echange.synchroniser(true).catch(() => undefined), [echange]);
  return { echange, etat, synchroniser };
}
