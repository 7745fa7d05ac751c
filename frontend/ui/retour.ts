// Page-wide events of back handling (see couches.ts for the order a back request
// follows). The host, a test or an on-screen control raises `velkor-back`.

export const evenementsRetour = {
  retour: 'velkor-back',
  retourModule: 'velkor-back-module',
  fermerCalendrier: 'velkor-back-cal',
} as const;

/** Raises one back request, as the host would. */
export function demanderRetour(): void {
  window.dispatchEvent(new Event(evenementsRetour.retour));
}
