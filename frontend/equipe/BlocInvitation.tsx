import { useMemo, useRef } from 'react';
import { Icone } from '../ui/Icone';
import { ecrirePressePapiers, selectionnerTexte } from '../ui/presse-papiers';
import { qrCodeSvg } from './qr';
import { textesInvitationCourante as T } from './textes';

// The invitation on screen: code, link and message on the left, the link's QR code on a
// white tile on the right (dark modules on white, whatever the theme, so that it scans).
//
// The link exists only on the running sharing server: while sharing is off no address
// could open on a phone, so nothing is shown, encoded, copied or sent; the block says the
// link comes with sharing and offers to start it, its link actions disabled (not hidden,
// so that they are still found and their state announced).

const TAILLE_QR_PX = 200;

/** The invitation's link on the running server and the message that carries it. */
export interface PartageInvitation {
  lien: string;
  message: string;
}

export function BlocInvitation({
  code,
  partage,
  bascule,
  surActiverPartage,
  surWhatsApp,
  surMessage,
}: {
  code: string;
  /** Null while sharing is off. */
  partage: PartageInvitation | null;
  /** A start or stop of sharing is under way. */
  bascule: boolean;
  surActiverPartage: () => void;
  surWhatsApp: (message: string) => void;
  /** Shows the outcome of a copy in the screen's message line. */
  surMessage: (texte: string) => void;
}) {
  const lien = partage?.lien ?? null;
  const qr = useMemo(() => (lien === null ? null : qrCodeSvg(lien, TAILLE_QR_PX)), [lien]);
  const refLien = useRef<HTMLSpanElement>(null);
  const refMessage = useRef<HTMLPreElement>(null);

  async function copier(texte: string, element: HTMLElement | null, copie: string, selectionne: string) {
    if (await ecrirePressePapiers(texte)) {
      surMessage(copie);
      return;
    }
    if (element) selectionnerTexte(element);
    surMessage(selectionne);
  }

  return (
    <section className="velkor-bloc-invitation" aria-label={T.region}>
      <div className="velkor-texte-invitation">
        <p>
          {T.code}
          <strong className="velkor-code-invitation">{code}</strong>
        </p>
        {partage ? (
          <>
            <p>
              {T.lien}
              <span ref={refLien} className="velkor-lien-invitation">
                {partage.lien}
              </span>
            </p>
            {/* a long message scrolls: the keyboard can reach and scroll it */}
            <pre ref={refMessage} className="velkor-message-invitation" tabIndex={0} role="region" aria-label={T.message}>
              {partage.message}
            </pre>
          </>
        ) : (
          <div className="velkor-lien-en-attente">
            <p>{T.lienEnAttente}</p>
            <button type="button" className="velkor-bouton velkor-bouton-primaire" disabled={bascule} onClick={surActiverPartage}>
              <Icone nom="wifi" />
              {T.activerPourLien}
            </button>
          </div>
        )}
        <div className="velkor-actions-equipe">
          <button
            type="button"
            className="velkor-bouton"
            disabled={!partage}
            onClick={() => partage && void copier(partage.lien, refLien.current, T.lienCopie, T.lienSelectionne)}
          >
            <Icone nom="copier" />
            {T.copierLien}
          </button>
          <button
            type="button"
            className="velkor-bouton"
            disabled={!partage}
            onClick={() => partage && void copier(partage.message, refMessage.current, T.messageCopie, T.messageSelectionne)}
          >
            <Icone nom="copier" />
            {T.copierInvitation}
          </button>
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire"
            disabled={!partage}
            onClick={() => partage && surWhatsApp(partage.message)}
          >
            <Icone nom="message" />
            {T.whatsapp}
          </button>
        </div>
      </div>
      {qr && (
        <figure className="velkor-qr-invitation">
          <div className="velkor-tuile-qr">
            <img src={qr} alt={T.qrAlt(code)} width={176} height={176} />
          </div>
          <figcaption>{T.qrLegende}</figcaption>
        </figure>
      )}
    </section>
  );
}
