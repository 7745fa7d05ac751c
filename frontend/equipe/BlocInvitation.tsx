import { useMemo } from 'react';
import { Icone } from '../ui/Icone';
import { qrCodeSvg } from './qr';
import { textesInvitationCourante as T } from './textes';

// The invitation on screen: code, link and message on the left, the link's QR code on a
// white tile on the right (dark modules on white, whatever the theme, so that it scans).

const TAILLE_QR_PX = 200;

export function BlocInvitation({
  code,
  lien,
  message,
  surCopierLien,
  surCopierMessage,
  surWhatsApp,
}: {
  code: string;
  /** The link as shown, which may differ from the stored record's (see the screen). */
  lien: string;
  message: string;
  surCopierLien: () => void;
  surCopierMessage: () => void;
  surWhatsApp: () => void;
}) {
  const qr = useMemo(() => qrCodeSvg(lien, TAILLE_QR_PX), [lien]);

  return (
    <section className="velkor-bloc-invitation" aria-label={T.region}>
      <div className="velkor-texte-invitation">
        <p>
          {T.code}
          <strong className="velkor-code-invitation">{code}</strong>
        </p>
        <p>
          {T.lien}
          <span className="velkor-lien-invitation">{lien}</span>
        </p>
        <pre className="velkor-message-invitation">{message}</pre>
        <div className="velkor-actions-equipe">
          <button type="button" className="velkor-bouton" onClick={surCopierLien}>
            <Icone nom="copier" />
            {T.copierLien}
          </button>
          <button type="button" className="velkor-bouton" onClick={surCopierMessage}>
            <Icone nom="copier" />
            {T.copierInvitation}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surWhatsApp}>
            <Icone nom="message" />
            {T.whatsapp}
          </button>
        </div>
      </div>
      <figure className="velkor-qr-invitation">
        <div className="velkor-tuile-qr">
          <img src={qr} alt={T.qrAlt(code)} width={176} height={176} />
        </div>
        <figcaption>{T.qrLegende}</figcaption>
      </figure>
    </section>
  );
}
