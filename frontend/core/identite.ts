// The application's identity: window and header titles, the loading line, the folder of
// saved files, the snapshot sent to the sharing server, certificates, the about screen.
export const identiteApplication = {
  nom: 'VELKOR Studelio Pro',
  finalite:
    "VELKOR Studelio Pro : Suivi personnel complet et 100 % hors ligne d'un parcours universitaire LMD (Licence / Master) — unités d'enseignement et cours magistraux, emploi du temps TD et devoirs, examens semestriels, notes et rattrapages, frais d'inscription et dossiers administratifs, bourse et budget de la vie étudiante.",
  identifiantPaquet: 'com.velkor.studelio',
  version: '1.0.1',
} as const;

/** The application's icon (the brand logo is the publisher's: core/editeur.ts). */
export const iconeApplication = '/medias/logos/logo-studelio.svg';

// Three-letter short code: upper case in certificate references, lower case in the
// names of backup files and synchronisation packages.
export const codeCourtApplication = 'SDX';
