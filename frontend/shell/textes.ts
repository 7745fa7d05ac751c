// Texts of the shell: bars, menus, dashboard, the unsaved-changes question, the audit
// screen.

export const textesBarre = {
  allerAuContenu: 'Aller au contenu',
  retour: 'Retour',
  modules: 'Modules',
  masquerMenu: 'Masquer menu',
  afficherMenu: 'Afficher menu',
  changerTheme: 'Changer de thème',
  parametres: 'Paramètres',
  verrouiller: 'Verrouiller la session',
  infoVerrouiller: (identifiant: string) => `Verrouiller (${identifiant})`,
  deconnecterWifi: 'Déconnecter la session Wi-Fi',
  infoDeconnecter: (identifiant: string) => `Déconnexion (${identifiant})`,
  logoMarque: 'Logo officiel VELKOR',
  logoApplication: (nom: string) => `Logo DAD ${nom}`,
  accueil: 'Accueil',
  plus: 'Plus',
} as const;

export const textesMenus = {
  navigation: 'Navigation',
  tableauDeBord: 'Tableau de bord',
  modulesMetier: 'Modules métier',
  administration: 'Administration & Outils',
  sessionAffichage: 'Session & Affichage',
  affichageSession: 'Affichage & Session',
  autresModules: 'Autres modules',
  parametres: 'Paramètres',
  equipeWifi: 'Équipe & Wi-Fi',
  journal: 'Journal SHA-256',
  audit: 'Audit SHA-256',
  formation: 'Formation',
  resultats: 'Résultats',
  semaine: 'Semaine',
  aideInteractive: 'Aide interactive',
  aide: 'Aide',
  aPropos: 'À propos',
  modeSombre: 'Mode sombre',
  modeClair: 'Mode clair',
  verrouillerSession: 'Verrouiller la session',
  verrouiller: 'Verrouiller',
  deconnexionWifi: 'Déconnexion Wi-Fi',
  equipe: 'Équipe',
  auditCourt: 'Audit',
} as const;

export const textesTableauDeBord = {
  titre: (organisme: string) => `Tableau de bord — ${organisme}`,
  sousTitre: (pays: string, devise: string, nom: string, role: string) => `${pays} · ${devise} · Session : ${nom} (${role})`,
  puceLieu: (pays: string, devise: string) => `${pays} · ${devise}`,
  puceSession: (nom: string, role: string) => `${nom} (${role})`,
  chargerExemples: 'Charger des exemples (5 modules)',
  chargementExemples: 'Chargement des exemples…',
  guide: 'Guide interactif',
  totalEnregistrements: 'Total enregistrements',
  modulesIntegres: 'Modules intégrés',
  modeCollaborateur: 'Mode collaborateur',
  wifiSynchronise: 'Wi-Fi synchronisé',
  horsLigne: 'Hors ligne',
  accesRapide: 'Accès rapide aux cinq modules',
  echecExemples: 'Chargement des exemples impossible : ',
  exemplesCharges: (n: number) => `${n} exemples chargés dans les cinq modules.`,
} as const;

export const textesQuestion = {
  titre: 'Modifications non enregistrées',
  texte:
    'Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans enregistrer ?',
  continuer: 'Continuer la saisie',
  quitter: 'Quitter sans enregistrer',
} as const;

export const textesFormation = {
  banniere: 'Mode formation — Données fictives isolées',
  revenir: 'Revenir au mode opérationnel',
} as const;

/** The ways out a screen that could not be drawn offers, and the conflict window's own message. */
export const textesSecours = {
  accueil: 'Revenir au tableau de bord',
  parametres: 'Ouvrir les Paramètres',
  conflits: "La fenêtre des conflits n'a pas pu s'afficher.",
} as const;

export const textesJournal = {
  titre: "Journal d'audit chaîné (SHA-256)",
  verifier: "Vérifier l'intégrité SHA-256",
  verification: 'Vérification en cours…',
  intact: (total: number) => `Chaîne SHA-256 intacte (${total} entrées).`,
  anomalie: (index: number) => `Anomalie détectée à l'index ${index}.`,
  colonnes: ['Horodatage UTC', 'Utilisateur', 'Action', 'Cible', 'Empreinte'],
  tableau: 'Entrées du journal',
  echecLecture: 'Lecture du journal impossible : ',
} as const;
