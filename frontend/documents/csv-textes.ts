// Texts of the CSV export and import, shown on the module screen's message line. Tests
// import the same constants.

/** A decimal size in megabytes, French style: "20,0 Mo". */
const enMo = (octets: number) => `${(octets / (1024 * 1024)).toFixed(1).replace('.', ',')} Mo`;

export const textesCsv = {
  exportees: (n: number) => `${n} ligne(s) CSV exportée(s). `,
  echecExport: (erreur: string) => `Échec de l'export CSV : ${erreur}`,
  importees: (n: number) => `${n} ligne(s) importée(s) depuis le fichier CSV.`,
  aucuneDonnee: 'Le fichier CSV ne contient aucune donnée à importer.',
  illisible: "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
  // Refusals decided before any row is written: nothing was imported.
  tropVolumineux: (octets: number, maxOctets: number) =>
    `Ce fichier CSV est trop volumineux (${enMo(octets)}) : un import accepte au plus ${enMo(maxOctets)}. ` +
    'Découpez-le en plusieurs fichiers.',
  tropDeLignes: (n: number, max: number) =>
    `Ce fichier CSV compte ${n} lignes de données : un import en accepte au plus ${max}. Découpez-le en plusieurs fichiers.`,
  // Quotes pair up in order, so an unclosed one can sit anywhere before the last quote.
  guillemetNonFerme: (ligneDernier: number) =>
    `Un guillemet n'est pas fermé dans ce fichier CSV (le dernier guillemet est à la ligne ${ligneDernier}) : ` +
    "rien n'a été importé. Corrigez le fichier puis importez-le de nouveau.",
  aucuneColonne:
    "Aucune colonne de ce fichier CSV ne correspond aux champs du module : rien n'a été importé. " +
    'La première ligne doit donner les libellés ou les clés des champs.',
  // An import stopped by a write: the rows before it are stored, those after it are not,
  // so the student knows what a second import would duplicate.
  interrompu: (ecrites: number, ligne: number, raison: string) =>
    `Import CSV interrompu à la ligne ${ligne} du fichier : ${raison}. ` +
    `${ecrites} ligne(s) importée(s) avant l'arrêt ; les lignes suivantes n'ont pas été importées.`,
  // An import written all at once (on the main device) that failed: nothing of it is kept,
  // so the same file can be imported again once the fault is mended.
  annule: (raison: string, ligne?: number) =>
    `Import CSV annulé${ligne === undefined ? '' : ` à la ligne ${ligne} du fichier`} : ${raison}. ` +
    "Aucune ligne n'a été importée ; le fichier peut être importé de nouveau.",
  raisonInconnue: 'erreur inattendue',
  refusee: 'enregistrement refusé',
} as const;
