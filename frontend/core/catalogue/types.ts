// The shape of a module definition. The catalogue is the single description of the
// modules: screens, documents, exports and exchanges walk it and never name a field.

export type TypeChamp =
  'texte' | 'textarea' | 'select' | 'statut' | 'entier' | 'decimal' | 'montant' | 'date' | 'heure' | 'reference' | 'calcule';

// A record's field values under their catalogue keys (the envelope aside). Values come
// from forms, CSV files, packages and collaborators, so nothing about them is assumed.
export type ValeursFiche = Record<string, unknown>;

export interface DefinitionChamp {
  cle: string;
  libelle: string;
  type: TypeChamp;
  obligatoire?: boolean;
  court?: boolean;
  // For `select` and `statut`: the allowed values in display order.
  options?: readonly string[];
  // Default value of a new record.
  auto?: () => string;
  // For `calcule`: the value as a function of the whole record.
  calcule?: (valeurs: ValeursFiche) => number;
  // For `reference`: the `table` whose records are offered as suggestions.
  reference?: string;
}

export interface Indicateur {
  libelle: string;
  estMontant?: boolean;
  formule: (fiches: readonly ValeursFiche[]) => number;
}

export interface DocumentModule {
  id: string;
  nom: string;
  format: 'A4';
  signable: true;
}

export interface TriDefaut {
  colonne: string;
  sens: 'asc' | 'desc';
}

export interface DefinitionModule {
  id: string;
  nom: string;
  nomCourt: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly DefinitionChamp[];
  // Keys of the list columns in order: at most the first six are shown, the first four
  // are indexed in the module's store, the first is the reference printed on a sheet.
  colonnes: readonly string[];
  triDefaut: TriDefaut;
  indicateurs: readonly Indicateur[];
  documents: readonly DocumentModule[];
  exemples: readonly ValeursFiche[];
  // A module whose records happen at a time of day: its date field, its two `heure`
  // fields (an end after the start) and the list column that also shows the range.
  horaire?: HoraireModule;
}

export interface HoraireModule {
  date: string;
  debut: string;
  fin: string;
  colonne: string;
}
