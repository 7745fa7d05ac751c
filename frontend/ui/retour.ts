// A back request closes the innermost thing that is open before it ever leaves a
// screen: a date calendar, the unsaved-changes question, the backup dialog, the conflict
// list, the menus; then the module screen may consume it (closing its form or sheet);
// only then does the history move.

export interface EtatRetour {
  calendrierOuvert: boolean;
  questionOuverte: boolean;
  sauvegardeOuverte: boolean;
  conflitsAffiches: boolean;
  menuOuvert: boolean;
}

export type EtapeRetour =
  'fermer-calendrier' | 'fermer-question' | 'fermer-sauvegarde' | 'vider-conflits' | 'fermer-menus' | 'ecran-puis-historique';

export function etapeRetour(etat: EtatRetour): EtapeRetour {
  if (etat.calendrierOuvert) return 'fermer-calendrier';
  if (etat.questionOuverte) return 'fermer-question';
  if (etat.sauvegardeOuverte) return 'fermer-sauvegarde';
  if (etat.conflitsAffiches) return 'vider-conflits';
  if (etat.menuOuvert) return 'fermer-menus';
  return 'ecran-puis-historique';
}

/** Page-wide events of back handling. */
export const evenementsRetour = {
  retour: 'velkor-back',
  retourModule: 'velkor-back-module',
  fermerCalendrier: 'velkor-back-cal',
} as const;
