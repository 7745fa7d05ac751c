// When the automatic local copy is due: at the first start of a day, then every 24 hours
// while the application runs. All pure: the instants come in as arguments, the day is the
// device's calendar day.

export const INTERVALLE_COPIES_MS = 24 * 60 * 60 * 1000;

/** What is remembered of the last copy written. */
export interface DerniereCopie {
  /** Its instant, in milliseconds since 1970. */
  instantMs: number;
  /** Its size, in bytes. */
  octets: number;
}

const jourCalendrier = (ms: number) => {
  const d = new Date(ms);
  return d.getFullYear() * 10_000 + (d.getMonth() + 1) * 100 + d.getDate();
};

/** AAAA-MM-JJ of an instant on the device's calendar: the copy's name on the host. */
export function jourDeCopie(ms: number): string {
  const j = jourCalendrier(ms);
  const deux = (n: number) => String(n).padStart(2, '0');
  return `${Math.floor(j / 10_000)}-${deux(Math.floor(j / 100) % 100)}-${deux(j % 100)}`;
}

/**
 * Milliseconds until the next copy is due: none yet, or none yet today, and it is due now
 * (0); otherwise 24 hours after the last one. A last copy in the future (a clock set back)
 * counts as none today.
 */
export function delaiAvantCopie(derniere: DerniereCopie | null, maintenantMs: number): number {
  if (!derniere || derniere.instantMs > maintenantMs) return 0;
  if (jourCalendrier(derniere.instantMs) !== jourCalendrier(maintenantMs)) return 0;
  return Math.max(0, derniere.instantMs + INTERVALLE_COPIES_MS - maintenantMs);
}
