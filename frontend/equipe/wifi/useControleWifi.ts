import { useEffect, useMemo, useState } from 'react';
import type { ControleWifi } from './controle';
import { controleurWifi } from './controleur-wifi';

/** The page's Wi-Fi control as a screen sees it, drawn again at every change of its status. */
export function useControleWifi(): ControleWifi {
  const controleur = controleurWifi();
  const [version, setVersion] = useState(0);
  useEffect(() => controleur.ecouter(() => setVersion((v) => v + 1)), [controleur]);
  return useMemo(
    () => ({
      etat: controleur.etat,
      hoteDisponible: controleur.hoteDisponible,
      erreurPublication: controleur.erreurPublication,
      revisionEquipe: controleur.revisionEquipe,
      portPrecedent: controleur.portPrecedent,
      basculer: () => controleur.basculer(),
      revoquerAppareil: (session) => controleur.revoquerAppareil(session),
      publier: () => controleur.publier(),
      synchroniser: () => controleur.synchroniser(),
    }),
    // the controller's fields are read anew at each change it reports
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [controleur, version],
  );
}
