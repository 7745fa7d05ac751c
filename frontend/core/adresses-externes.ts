// Addresses outside the application that the front end opens, each defined once. The
// desktop host opens only addresses that begin with one of its allowed prefixes, and
// WhatsApp's click-to-chat prefix is one of them.

export const PREFIXE_WHATSAPP = 'https://wa.me/';

// The publisher's support line, the recipient of the record summaries shared from a
// record sheet (international form, digits only, as click-to-chat links want it).
export const NUMERO_SUPPORT_WHATSAPP = '242060000000';

/** A click-to-chat link: the recipient's digits and the text, URL-encoded. */
export function lienWhatsApp(numero: string, texte: string): string {
  return `${PREFIXE_WHATSAPP}${numero.replace(/\D/g, '')}?text=${encodeURIComponent(texte)}`;
}
