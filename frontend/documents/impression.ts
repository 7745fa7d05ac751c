// Printing an A4 document: its print page is written into an invisible frame of the
// current page, and the frame's own print dialog opens, so the rest of the application
// never reaches the paper. In the desktop window that request becomes the platform's
// print operation. Where no frame can be used, the whole application page is printed
// instead; its print rules hide the bars, menus and every element marked not-for-print.
//
// The result is known as soon as the page is written: printing itself ends, or is
// cancelled, in the dialog, which the page cannot observe.
//
// The desktop window's print operation lays the paper out by its own page setup, not by
// the print page's @page rule: the host is told the document's orientation and margins
// first, and the frame's dialog opens once it has answered.

import { hoteDisponible, invoquer } from '../hote/hote';
import { libelleOrientation, type DonneesDocument, type Orientation } from './document';
import { miseEnPageImpression, pageImpression } from './page-impression';

export interface ResultatImpression {
  ok: boolean;
  message: string;
}

export const textesImpression = {
  envoye: "Aperçu d'impression A4 envoyé vers l'imprimante.",
  fenetreOuverte: "Fenêtre d'impression ouverte.",
} as const;

/** Time left to the frame to lay out its page (and load its data images) before the dialog asks for it. */
export const DELAI_AVANT_DIALOGUE_MS = 180;
/** How long the frame stays once the dialog was asked for (a dialog that blocks the page delays this). */
export const DUREE_CADRE_APRES_DIALOGUE_MS = 3000;

const STYLE_CADRE: Partial<CSSStyleDeclaration> = {
  position: 'fixed',
  right: '0',
  bottom: '0',
  width: '0',
  height: '0',
  border: '0',
  visibility: 'hidden',
};

function imprimerPagePrincipale(): ResultatImpression {
  window.print();
  return { ok: true, message: textesImpression.fenetreOuverte };
}

/**
 * Prints the document through an invisible frame. `titre` and `orientation` default to
 * the document's own. Throws only when even the main page's print dialog cannot open;
 * the caller reports that as a printing error.
 */
export function imprimerDocument(
  donnees: DonneesDocument,
  titre: string = donnees.titre,
  orientation: Orientation = donnees.orientation,
): ResultatImpression {
  let cadre: HTMLIFrameElement | undefined;
  try {
    const page = pageImpression({ ...donnees, titre, orientation });
    cadre = document.createElement('iframe');
    cadre.setAttribute('aria-hidden', 'true');
    cadre.tabIndex = -1;
    Object.assign(cadre.style, STYLE_CADRE);
    document.body.appendChild(cadre);
    const doc = cadre.contentWindow?.document ?? cadre.contentDocument;
    if (!doc) {
      cadre.remove();
      return imprimerPagePrincipale();
    }
    doc.open();
    doc.write(page);
    doc.close();
  } catch {
    cadre?.remove();
    return imprimerPagePrincipale();
  }

  const cadreEcrit = cadre;
  const miseEnPageAnnoncee = hoteDisponible() ? annoncerMiseEnPage(orientation) : undefined;
  setTimeout(() => {
    if (miseEnPageAnnoncee) void miseEnPageAnnoncee.then(() => imprimerCadre(cadreEcrit));
    else imprimerCadre(cadreEcrit);
  }, DELAI_AVANT_DIALOGUE_MS);
  return { ok: true, message: textesImpression.envoye };
}

/**
 * Tells the desktop host the page setup of the print to come. Settles either way: a host
 * that refuses it still prints, on its default page setup.
 */
function annoncerMiseEnPage(orientation: Orientation): Promise<void> {
  return invoquer('preparer_impression', miseEnPageImpression(orientation)).then(
    () => undefined,
    () => undefined,
  );
}

function imprimerCadre(cadre: HTMLIFrameElement): void {
  try {
    const fenetre = cadre.contentWindow;
    if (!fenetre) throw new Error('cadre sans fenêtre');
    fenetre.focus();
    fenetre.print();
  } catch {
    try {
      window.print();
    } catch {
      // Nothing is left to print with; the message already given stands.
    }
  }
  setTimeout(() => cadre.remove(), DUREE_CADRE_APRES_DIALOGUE_MS);
}

export const textesMessageImpression = {
  avecOrientation: (message: string, orientation: Orientation) => `${message} (${libelleOrientation(orientation)})`,
  prete: (orientation: Orientation) => `Impression prête (${libelleOrientation(orientation)}).`,
  impossible: 'Impression impossible.',
  erreur: (erreur: string) => `Erreur impression : ${erreur}`,
} as const;

/**
 * Prints the document and gives the line the module screen and the preview show: the
 * print result's message with the orientation, or the error that stopped it.
 */
export function imprimerAvecMessage(
  donnees: DonneesDocument,
  imprimer: (donnees: DonneesDocument) => Partial<ResultatImpression> = imprimerDocument,
): ResultatImpression {
  const T = textesMessageImpression;
  const { orientation } = donnees;
  try {
    const resultat = imprimer(donnees);
    const ok = resultat.ok !== false;
    if (resultat.message) return { ok, message: T.avecOrientation(resultat.message, orientation) };
    return { ok, message: ok ? T.prete(orientation) : T.impossible };
  } catch (erreur) {
    return { ok: false, message: T.erreur(erreur instanceof Error ? erreur.message : String(erreur)) };
  }
}
