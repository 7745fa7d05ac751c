// The publisher's own constants, each defined once: the about screen, the help screen and
// the training certificates show them. The support number lives with the other outside
// addresses (adresses-externes.ts), which the desktop host also knows.

import { NUMERO_SUPPORT_WHATSAPP } from './adresses-externes';

export const editeur = {
  /** The brand word of the signature block ("POUR VELKOR"). */
  marque: 'VELKOR',
  /** The publisher's portal: one of the addresses the desktop host opens. */
  siteWeb: 'https://www.velkor.example/',
  devise: 'Des outils sobres, fiables et hors ligne pour réussir ses études.',
  titreSignataire: 'Le Directeur des études',
  nomSignataire: 'Service pédagogique VELKOR',
  /** The support number as people read it. */
  supportAffiche: `+${NUMERO_SUPPORT_WHATSAPP.slice(0, 3)} ${NUMERO_SUPPORT_WHATSAPP.slice(3)}`,
  /** The brand logo (emblem and word VELKOR), never the application's icon. */
  logo: '/medias/logos/logo-velkor.svg',
  signature: '/medias/editeur/signature.svg',
  cachet: '/medias/editeur/cachet.svg',
} as const;
