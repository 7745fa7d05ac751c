import { useCallback, useEffect, useState } from 'react';
import type { ChoixConflit } from '../core/paquet-sync';
import { useCouche } from '../ui/PileRetour';
import { listeConflits as listeDeLaPage, useConflits, type ListeConflits } from './conflits';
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
  liste?: ListeConflits;
}

export function FenetreConflitsSync({
  utilisateur,
  avecConflitsStockes,
  surResolu,
  liste = listeDeLaPage,
}: ProprietesFenetreConflits) {
  const entrees = useConflits(liste);
  const [occupe, setOccupe] = useState(false);
  // the entry that came back refreshed: the notice stays while it is shown
  const [rafraichie, setRafraichie] = useState<object | null>(null);

  useEffect(() => (avecConflitsStockes ? liste.suivreStockees() : undefined), [avecConflitsStockes, liste]);

  const reporter = useCallback(() => {
    // a choice being written finishes first; the back request is still answered
    if (!occupe) liste.reporter();
    return true;
  }, [occupe, liste]);
  useCouche('conflits', entrees.length > 0, reporter);

  async function choisir(choix: ChoixConflit) {
    setOccupe(true);
    try {
      const resultat = await liste.resoudrePremiere(choix, utilisateur);
      if (resultat?.etat === 'rafraichi') setRafraichie(resultat.entree);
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
      avis={entrees[0] === rafraichie ? textesConflits.rafraichi : null}
      surChoix={(choix) => void choisir(choix)}
      surReporter={() => void reporter()}
    />
  );
}
