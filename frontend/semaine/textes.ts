// Texts of the week screen and of the dashboard's "À venir" card.

import type { GenreElement } from './agenda';

export const textesSemaine = {
  titre: 'Semaine',
  precedente: 'Semaine précédente',
  aujourdhui: "Aujourd'hui",
  suivante: 'Semaine suivante',
  sansHoraire: 'Sans horaire',
  chargement: 'Chargement de la semaine…',
  echecLecture: 'La semaine ne peut pas être lue : ',
  exporter: 'Exporter le calendrier (.ics)',
  importer: 'Importer un emploi du temps (.ics)',
  rien: 'Rien de prévu ce jour.',
  jours: 'Jours de la semaine',
  heures: 'Heures',
  plage: (du: string, au: string) => `Semaine du ${du} au ${au}`,
  genres: {
    seance: 'Séance',
    devoir: 'Devoir',
    examen: 'Examen',
    frais: 'Échéance',
  } satisfies Record<GenreElement, string>,
} as const;
