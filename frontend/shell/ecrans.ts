// The screens the shell knows, keyed by the identifier that the navigation history
// stores. Only the four flags and the default title drive behaviour; the other columns
// describe where a screen is reached from and where it leads.

export type IdEcran =
  'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'formation' | 'resultats' | 'semaine' | 'aide' | 'apropos';

export interface DefinitionEcran {
  ecran: IdEcran;
  role: 'racine' | 'module_principal' | 'secondaire';
  titreDefaut: string;
  estSecondaire: boolean;
  afficherBarreContextuelle: boolean;
  afficherBarreInferieure: boolean;
  afficherBoutonAccueil: boolean;
  protectionSaisie: boolean;
  pointsEntree: string[];
  destinationsSortie: string[];
  comportementRetour: string;
  comportementFermer: string;
  barresRequises: string[];
}

const secondaire = (
  ecran: IdEcran,
  titreDefaut: string,
  pointsEntree: string[],
  comportementRetour = "Dépile l'historique réel",
  sortiesEnPlus: string[] = [],
): DefinitionEcran => ({
  ecran,
  role: 'secondaire',
  titreDefaut,
  estSecondaire: true,
  afficherBarreContextuelle: true,
  afficherBarreInferieure: false,
  afficherBoutonAccueil: true,
  protectionSaisie: false,
  pointsEntree,
  destinationsSortie: ['precedent', 'accueil', ...sortiesEnPlus],
  comportementRetour,
  comportementFermer: "Retour à l'écran précédent",
  barresRequises: ['superieure', 'contextuelle'],
});

export const tableEcrans: Record<IdEcran, DefinitionEcran> = {
  accueil: {
    ecran: 'accueil',
    role: 'racine',
    titreDefaut: 'Tableau de bord',
    estSecondaire: false,
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: false,
    protectionSaisie: false,
    pointsEntree: ['demarrage', 'bouton_accueil', 'menu_modules', 'menu_plus'],
    destinationsSortie: ['module', 'parametres', 'equipe', 'journal', 'formation', 'resultats', 'semaine', 'aide', 'apropos'],
    comportementRetour: 'Aucun bouton Retour fictif à la racine',
    comportementFermer: 'Aucun',
    barresRequises: ['superieure', 'inferieure'],
  },
  module: {
    ecran: 'module',
    role: 'module_principal',
    titreDefaut: 'Module métier',
    estSecondaire: false,
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: true,
    protectionSaisie: true,
    pointsEntree: ['accueil', 'menu_modules', 'menu_plus', 'barre_inferieure'],
    destinationsSortie: ['formulaire', 'fiche', 'apercu_pdf', 'accueil', 'precedent'],
    comportementRetour: "Dépile l'historique réel ou ferme la sous-vue (formulaire/fiche/PDF) avec conservation du contexte",
    comportementFermer: 'Ferme la sous-vue ouverte',
    barresRequises: ['superieure', 'inferieure'],
  },
  // the identity form asks before its unsaved edits are left
  parametres: {
    ...secondaire(
      'parametres',
      'Paramètres',
      ['menu_modules', 'menu_plus', 'barre_superieure'],
      "Dépile l'historique réel sans perte de contexte",
    ),
    protectionSaisie: true,
  },
  equipe: secondaire('equipe', 'Équipe & Wi-Fi local', ['menu_modules', 'menu_plus', 'accueil']),
  journal: secondaire('journal', "Journal d'audit SHA-256", ['menu_modules', 'menu_plus', 'accueil']),
  formation: secondaire('formation', 'Formation hors ligne', ['menu_modules', 'menu_plus', 'module'], undefined, ['apercu_pdf']),
  resultats: secondaire('resultats', 'Résultats', ['menu_modules', 'menu_plus', 'menu_lateral'], undefined, ['module']),
  semaine: secondaire('semaine', 'Semaine', ['menu_modules', 'menu_plus', 'menu_lateral', 'accueil', 'notification'], undefined, [
    'module',
  ]),
  aide: secondaire('aide', 'Aide interactive', ['menu_modules', 'menu_plus', 'accueil']),
  apropos: secondaire('apropos', 'À propos', ['menu_modules', 'menu_plus']),
};
