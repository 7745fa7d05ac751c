import { useCallback, useEffect, useState } from 'react';
import type { ChoixConflit, EntreeConflit } from '../core/paquet-sync';
import { useCouche } from '../ui/PileRetour';
import { estConflitServeur, listeConflits as listeDeLaPage, useConflits, type ListeConflits } from './conflits';
import { ModaleConflitsSync } from './ModaleConflitsSync';
import { textesConflits } from './textes';

// The conflict window as the shell shows it, over everything while the list is not
// empty. Postponing, and the shell's back action, empty the list.

export interface ProprietesFenetreConflits {
  /** The signed-in user, for the journal. */
  utilisateur: string;
  /** The main device: the conflicts the Wi-Fi cycle stored are shown too. */
  avecConflitsStockes: boolean;
  /** A record was written (the dashboard recounts, the sharing server hears of it). */
  surResolu: () => void;
  /** The organisation's currency, for the amounts. */
  devise?: string;
  liste?: ListeConflits;
}

export function FenetreConflitsSync({
  utilisateur,
  avecConflitsStockes,
  surResolu,
  devise,
  liste = listeDeLaPage,
}: ProprietesFenetreConflits) {
  const entrees = useConflits(liste);
  const [occupe, setOccupe] = useState(false);
  // A line about the entry shown: it came back refreshed, or what was asked could not be
  // done (it stays, and the user must know why). The line stays while that entry is shown.
  const [avis, setAvis] = useState<{ entree: EntreeConflit; texte: string } | null>(null);
  const avisSurPremiere = useCallback(
    (texte: string) => {
      const premiere = liste.liste[0];
      if (premiere) setAvis({ entree: premiere, texte });
    },
    [liste],
  );

  useEffect(() => (avecConflitsStockes ? liste.suivreStockees() : undefined), [avecConflitsStockes, liste]);

  const reporter = useCallback(() => {
    // a choice being written finishes first; the back request is still answered
    if (!occupe) {
      const raison = liste.reporter();
      if (raison) avisSurPremiere(raison);
    }
    return true;
  }, [occupe, liste, avisSurPremiere]);
  useCouche('conflits', entrees.length > 0, reporter);

  async function choisir(choix: ChoixConflit) {
    setOccupe(true);
    try {
      const resultat = await liste.resoudrePremiere(choix, utilisateur);
      if (resultat?.etat === 'rafraichi') {
        const texte = estConflitServeur(resultat.entree) ? textesConflits.rafraichiServeur : textesConflits.rafraichi;
        setAvis({ entree: resultat.entree, texte });
      } else if (resultat?.etat === 'echec') avisSurPremiere(resultat.message);
      else if (resultat) surResolu();
    } finally {
      setOccupe(false);
    }
  }

  if (entrees.length === 0) return null;
  return (
    <ModaleConflitsSync
      entrees={entrees}
      occupe={occupe}
      avis={avis && entrees[0] === avis.entree ? avis.texte : null}
      devise={devise}
      surChoix={(choix) => void choisir(choix)}
      surReporter={() => void reporter()}
    />
  );
}
