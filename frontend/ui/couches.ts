// The stack of what is open above the screens. Every open layer (a date calendar, a
// question, a dialog, the menus, an action sheet, a record form or sheet) registers how
// to close it; a back request then closes the first kind of layer that is open, in the
// one order below, and only when nothing is open does the shell move back in its
// history.
//
// Three page events stay the outside interface of back handling: `velkor-back` asks for
// a back request (the shell listens), `velkor-back-cal` asks the open calendars to close,
// and the cancellable `velkor-back-module` asks the screen to close its own innermost
// layer (cancelled when it did). A back request raises the last two itself, so whoever
// listens to them sees what they always saw.

import { evenementsRetour } from './retour';

/** What a back request closes first: the shell's layers, then the screen's. */
export const ORDRE_COUCHES_SHELL = ['calendrier', 'question-navigation', 'sauvegarde', 'conflits', 'menus'] as const;
export const ORDRE_COUCHES_ECRAN = [
  'question-formulaire',
  'outils',
  'suppression',
  'creation-rapide',
  'feuille-actions',
  'apercu',
  // the record form or sheet, back to the list (through the form's question when it holds changes)
  'sous-vue',
] as const;

export type SorteCouche = (typeof ORDRE_COUCHES_SHELL)[number] | (typeof ORDRE_COUCHES_ECRAN)[number];

/** Closes the layer; false when there was nothing to close after all. */
export type FermerCouche = () => boolean;

/** Raises a page event; false when a listener cancelled it. */
export type Emettre = (nom: string, annulable: boolean) => boolean;

const emettreSurPage: Emettre = (nom, annulable) => window.dispatchEvent(new Event(nom, { cancelable: annulable }));

export class PileCouches {
  private readonly ouvertes = new Map<object, { sorte: SorteCouche; fermer: FermerCouche }>();

  constructor(private readonly emettre: Emettre = emettreSurPage) {}

  /** Marks a layer open; the returned function marks it closed again. */
  ouvrir(sorte: SorteCouche, fermer: FermerCouche): () => void {
    const jeton = {};
    this.ouvertes.set(jeton, { sorte, fermer });
    return () => {
      this.ouvertes.delete(jeton);
    };
  }

  ouverte(sorte: SorteCouche): boolean {
    for (const couche of this.ouvertes.values()) if (couche.sorte === sorte) return true;
    return false;
  }

  /** Closes every open layer of this kind; true when one of them did close. */
  fermer(sorte: SorteCouche): boolean {
    let fermee = false;
    for (const couche of [...this.ouvertes.values()]) if (couche.sorte === sorte && couche.fermer()) fermee = true;
    return fermee;
  }

  /** The first kind of the screen's layers that is open closes; true when one did. */
  fermerCoucheEcran(): boolean {
    return ORDRE_COUCHES_ECRAN.some((sorte) => this.fermer(sorte));
  }

  /**
   * One back request: true when it closed a layer, false when nothing was open (the
   * shell then goes back in its history).
   */
  retour(): boolean {
    if (this.ouverte('calendrier')) {
      this.emettre(evenementsRetour.fermerCalendrier, false);
      return true;
    }
    if (ORDRE_COUCHES_SHELL.some((sorte) => sorte !== 'calendrier' && this.fermer(sorte))) return true;
    return !this.emettre(evenementsRetour.retourModule, true);
  }
}
