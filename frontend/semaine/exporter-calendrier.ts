// The week's items saved as a calendar file (.ics) for the student's phone or mail client,
// through the one way a file leaves the front end (saved by the host into the
// application's folder, or downloaded in a browser). The result carries the message to show.

import { calendrierIcs, type ElementCalendrier } from '../core/calendrier/ecriture';
import { lireHeure } from '../core/heures';
import { enregistrerFichier, texteEnBase64, type ResultatEnregistrement } from '../documents/sortie-fichier';

export const TYPE_MEDIA_ICS = 'text/calendar';

export const textesExportCalendrier = {
  echec: (raison: string) => `Échec de l'export du calendrier${raison ? ` : ${raison}` : '.'}`,
} as const;

const deux = (n: number) => String(n).padStart(2, '0');

/** "calendrier-velkor-2026-09-07.ics", the date of the device's calendar. */
export const nomFichierCalendrier = (maintenant: Date) =>
  `calendrier-velkor-${maintenant.getFullYear()}-${deux(maintenant.getMonth() + 1)}-${deux(maintenant.getDate())}.ics`;

export interface OptionsExportCalendrier {
  /** Days of notice of the reminders of what falls due; null for no reminders. */
  joursRappel: number | null;
  /** Their hour, HH:MM (the desktop reminders' hour); midnight when absent or unreadable. */
  heureRappel?: string;
  maintenant?: Date;
}

/** Builds the calendar file of `elements` and saves it; never throws. */
export async function exporterCalendrier(
  elements: readonly ElementCalendrier[],
  { joursRappel, heureRappel, maintenant = new Date() }: OptionsExportCalendrier,
): Promise<ResultatEnregistrement> {
  const heure = lireHeure(heureRappel);
  let contenu: string;
  try {
    contenu = texteEnBase64(
      calendrierIcs(elements, { maintenant, joursRappel, ...(heure.valide && { heureRappel: heure.minutes }) }),
    );
  } catch (erreur) {
    return { ok: false, chemin: '', message: textesExportCalendrier.echec(erreur instanceof Error ? erreur.message : '') };
  }
  return enregistrerFichier(nomFichierCalendrier(maintenant), TYPE_MEDIA_ICS, contenu);
}
