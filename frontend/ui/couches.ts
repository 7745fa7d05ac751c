// What is open above the screens and must be closed by a back request before anything
// else: a date field's calendar, the encrypted-backup dialog, the conflict list. Each
// registers itself while open, with the way to close it; the shell only asks and
// closes. (A calendar is closed through the page-wide `velkor-back-cal` event instead,
// which the date field listens to.)

export type Couche = 'calendrier' | 'sauvegarde' | 'conflits';

const ouvertes = new Map<Couche, Set<() => void>>();

/** Marks a layer open; the returned function marks it closed again. */
export function signalerCoucheOuverte(couche: Couche, fermer: () => void = () => undefined): () => void {
  const liste = ouvertes.get(couche) ?? new Set();
  ouvertes.set(couche, liste);
  liste.add(fermer);
  return () => {
    liste.delete(fermer);
  };
}

export function coucheOuverte(couche: Couche): boolean {
  return (ouvertes.get(couche)?.size ?? 0) > 0;
}

export function fermerCouche(couche: Couche): void {
  for (const fermer of [...(ouvertes.get(couche) ?? [])]) fermer();
}
