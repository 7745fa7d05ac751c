import { useCallback, useEffect, useRef, useState } from 'react';
import { editeur } from '../core/editeur';
import { useCouche } from '../ui/PileRetour';
import { usePiegeFocus } from '../ui/piege-focus';
import { textesFenetreTitre as T } from './textes';
import { genererTitrePdf, type DonneesTitre, type OptionsTitre } from './titres';

// The title window: an on-screen preview of the certificate or the diploma and its
// download as the official PDF, whose progress shows while it is built and whose message
// shows in the window (and in the screen's message box, for after it closes).

export interface ProprietesFenetreTitre {
  titre: DonneesTitre;
  surFermer: () => void;
  /** The message of the download, shown in the screen's message box. */
  surMessage: (message: string) => void;
  options?: OptionsTitre;
}

export function FenetreTitre({ titre, surFermer, surMessage, options }: ProprietesFenetreTitre) {
  const [pourcent, setPourcent] = useState<number | null>(null);
  const [message, setMessage] = useState('');
  const fermer = useCallback(() => {
    surFermer();
    return true;
  }, [surFermer]);
  useCouche('apercu', true, fermer);
  const dialogue = usePiegeFocus<HTMLDivElement>(fermer);
  const monte = useRef(true);
  useEffect(
    () => () => {
      monte.current = false;
    },
    [],
  );

  const diplome = titre.typeTitre === 'diplome';
  const enonce = diplome
    ? T.enonceDiplome(titre.apprenant)
    : T.enonceCertificat(titre.apprenant, titre.moduleNom ?? '', titre.note ?? 0);

  async function telecharger() {
    setMessage('');
    setPourcent(0);
    const resultat = await genererTitrePdf(titre, {
      ...options,
      progression: (p) => monte.current && setPourcent(Math.round(p.part * 100)),
    });
    const texte = resultat.message || T.genere;
    if (monte.current) {
      setPourcent(null);
      setMessage(texte);
    }
    surMessage(texte);
  }

  return (
    <div className="velkor-voile">
      <div
        ref={dialogue}
        className="velkor-dialogue velkor-fenetre-titre"
        role="dialog"
        aria-modal="true"
        aria-labelledby="titre-formation"
      >
        <div className="velkor-fenetre-titre-tete">
          <h2 id="titre-formation">{diplome ? T.diplome : T.certificat}</h2>
          <button type="button" className="velkor-bouton" onClick={fermer}>
            {T.fermer}
          </button>
        </div>
        <div className="velkor-titre-apercu">
          <div className="velkor-titre-bande" />
          <div className="velkor-titre-entete">
            <div>
              <strong>{editeur.marque}</strong>
              <em>{editeur.devise}</em>
            </div>
            <img src={editeur.logo} alt="" height={48} />
            <div className="velkor-titre-ref">
              <strong>{`Réf. : ${titre.reference}`}</strong>
              <span>{`Réussite : ${titre.dateReussite}`}</span>
              <span>{`Délivré le : ${titre.dateDelivrance}`}</span>
            </div>
          </div>
          <h3>{diplome ? T.intituleDiplome : T.intituleCertificat}</h3>
          <p className="velkor-titre-apprenant">{titre.apprenant}</p>
          <p>{enonce}</p>
          <div className="velkor-titre-signature">
            <span>{editeur.titreSignataire}</span>
            <span>
              <img src={editeur.signature} alt="" height={44} />
              <img src={editeur.cachet} alt="" height={56} />
            </span>
            <strong>{editeur.nomSignataire}</strong>
          </div>
        </div>
        <div className="velkor-actions-formation">
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire"
            disabled={pourcent !== null}
            onClick={() => void telecharger()}
          >
            {T.telecharger}
          </button>
          <span role="status">{pourcent === null ? message : T.enCours(pourcent)}</span>
        </div>
      </div>
    </div>
  );
}
