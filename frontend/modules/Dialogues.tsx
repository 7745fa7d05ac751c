import { Question } from '../ui/Question';
import { Icone } from '../ui/Icone';
import { usePiegeFocus } from '../ui/piege-focus';
import { textesListe as L, textesOutils as O, textesSuppression as T } from './textes';

// The deletion question (the only way to delete) and the phones' action sheet of a row.

export function QuestionSuppression({
  quoi,
  surAnnuler,
  surConfirmer,
}: {
  quoi: string;
  surAnnuler: () => void;
  surConfirmer: () => void;
}) {
  return (
    <Question
      id="suppression"
      titre={T.titre}
      surFermer={surAnnuler}
      texte={
        <>
          {T.avant}
          <strong>{quoi}</strong>
          {T.apres}
        </>
      }
      boutons={
        <>
          <button type="button" className="velkor-bouton" onClick={surAnnuler}>
            {T.annuler}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-destructif" onClick={surConfirmer}>
            <Icone nom="corbeille" />
            {T.confirmer}
          </button>
        </>
      }
    />
  );
}

export function FeuilleActions({
  titre,
  peutEcrire,
  peutSupprimer,
  surFermer,
  surOuvrir,
  surModifier,
  surSupprimer,
  surConsulterPdf,
  surImprimer,
}: {
  titre: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  surFermer: () => void;
  surOuvrir: () => void;
  surModifier: () => void;
  surSupprimer: () => void;
  surConsulterPdf: () => void;
  surImprimer: () => void;
}) {
  const feuille = usePiegeFocus<HTMLDivElement>(surFermer);
  return (
    <div className="velkor-voile velkor-voile-feuille" onClick={(e) => e.target === e.currentTarget && surFermer()}>
      <div
        ref={feuille}
        className="velkor-feuille-actions"
        role="dialog"
        aria-modal="true"
        aria-labelledby="feuille-actions-titre"
      >
        <div className="velkor-barre-feuille">
          <button type="button" className="velkor-bouton-contexte" onClick={surFermer}>
            <Icone nom="chevron-gauche" />
            {L.retour}
          </button>
          <strong id="feuille-actions-titre" className="velkor-titre-contexte">
            {titre}
          </strong>
          <button type="button" className="velkor-bouton-contexte" onClick={surFermer}>
            {L.fermer}
          </button>
        </div>
        <button type="button" className="velkor-entree-feuille" onClick={surOuvrir}>
          <Icone nom="document" />
          {L.ouvrirFiche}
        </button>
        {peutEcrire && (
          <button type="button" className="velkor-entree-feuille" onClick={surModifier}>
            <Icone nom="crayon" />
            {L.modifierEnregistrement}
          </button>
        )}
        <button type="button" className="velkor-entree-feuille" onClick={surConsulterPdf}>
          <Icone nom="apercu" />
          {O.consulterPdf}
        </button>
        <button type="button" className="velkor-entree-feuille" onClick={surImprimer}>
          <Icone nom="imprimer" />
          {O.imprimerA4}
        </button>
        {peutSupprimer && (
          <button type="button" className="velkor-entree-feuille velkor-entree-destructive" onClick={surSupprimer}>
            <Icone nom="corbeille" />
            {L.supprimer}
          </button>
        )}
      </div>
    </div>
  );
}
