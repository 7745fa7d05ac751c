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
  importees: (n: number) => (n > 1 ? `${n} séances importées ou mises à jour.` : `${n} séance importée ou mise à jour.`),
  rien: 'Rien de prévu ce jour.',
  jours: 'Jours de la semaine',
  heures: 'Heures',
  plage: (du: string, au: string) => `Semaine du ${du} au ${au}`,
  aVenir: 'À venir',
  coursDuJour: "Cours d'aujourd'hui",
  prochainsJours: 'Échéances des 7 prochains jours',
  aucunCours: "Aucun cours aujourd'hui.",
  aucuneEcheance: 'Rien à rendre, à passer ni à payer dans les 7 prochains jours.',
  ajouter: 'Ajouter',
  ajouts: { devoir: 'Un devoir', seance: 'Une séance', examen: 'Un examen' },
  voirSemaine: 'Voir la semaine',
  autres: (n: number) => (n > 1 ? `et ${n} autres éléments` : 'et 1 autre élément'),
  genres: {
    seance: 'Séance',
    devoir: 'Devoir',
    examen: 'Examen',
    frais: 'Échéance',
  } satisfies Record<GenreElement, string>,
} as const;
