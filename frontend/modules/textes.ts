// Texts of the module screens: list, record sheet, record form, date field and the
// dialogs they open. Tests import the same constants.

import { TEXTE_VIDE } from '../core/catalogue/presentation';
import { nomOrientation, type Orientation } from '../documents/document';

export const textesListe = {
  element: 'élément',
  elements: 'éléments',
  exemples: ' (exemples)',
  lectureSeule: ' · Lecture seule',
  rechercher: 'Rechercher…',
  rechercherDans: (nom: string) => `Rechercher dans ${nom}`,
  filtrerStatut: 'Filtrer par statut',
  tous: 'Tous',
  ajouter: (objet: string) => `Ajouter ${objet}`,
  supprimerSelection: (n: number) => `Supprimer (${n})`,
  chargement: 'Chargement des données locales...',
  aucunElement: (nom: string) => `Aucun élément enregistré dans ${nom}.`,
  creerPremier: 'Créer le premier élément',
  aucunResultat: 'Aucun résultat ne correspond à votre recherche ou à vos filtres.',
  effacerFiltres: 'Effacer les filtres',
  toutSelectionner: 'Tout sélectionner',
  selectionner: (libelle: string) => `Sélectionner ${libelle}`,
  triAsc: ' [A-Z]',
  triDesc: ' [Z-A]',
  triAscCourt: ' ▲',
  triDescCourt: ' ▼',
  infoTri: 'Cliquer pour trier',
  actions: 'Actions',
  ouvrir: 'Ouvrir',
  modifier: 'Modifier',
  exemple: 'EXEMPLE',
  exempleCourt: 'EX',
  total: (n: number) => `Total (${n})`,
  actionsPour: (libelle: string) => `Actions pour ${libelle}`,
  retour: 'Retour',
  fermer: 'Fermer',
  ouvrirFiche: 'Ouvrir la fiche détaillée',
  modifierEnregistrement: "Modifier l'enregistrement",
  supprimer: 'Supprimer',
  retourListe: 'Retour à la liste',
  annuler: 'Annuler',
  fermerMessage: 'Fermer le message',
  echecLecture: 'Lecture des données locales impossible.',
} as const;

export const titresSousVue = {
  modifier: (objet: string) => `Modifier — ${objet}`,
  nouveau: (objet: string) => `Nouveau — ${objet}`,
  fiche: (objet: string) => `Fiche — ${objet}`,
  // the phones' context bar
  modifierCourt: (objet: string) => `Modifier · ${objet}`,
  nouveauCourt: (objet: string) => `Nouveau · ${objet}`,
  ficheCourt: (objet: string) => `Fiche · ${objet}`,
} as const;

const VIDE = TEXTE_VIDE;

export const textesFiche = {
  titre: (objet: string, valeur: string) => `Fiche ${objet} — ${valeur}`,
  // null: the stored version cannot be read as one
  version: (n: number | null) => `Version ${n ?? VIDE}`,
  vide: VIDE,
  whatsapp: 'WhatsApp',
  whatsappOuvert: 'WhatsApp ouvert avec le récapitulatif de la fiche.',
} as const;

export const textesSuppression = {
  titre: 'Confirmer la suppression',
  avant: 'Voulez-vous supprimer définitivement ',
  apres: " ? Cette opération est enregistrée dans le journal d'audit SHA-256.",
  selection: (n: number) => `${n} élément(s) sélectionné(s)`,
  cetteFiche: (objet: string) => `cette fiche (${objet})`,
  annuler: 'Annuler',
  confirmer: 'Confirmer la suppression',
  supprimes: (n: number) => `${n} élément(s) supprimé(s) définitivement.`,
  partielle: (supprimes: number, refuses: number) =>
    `${supprimes} élément(s) supprimé(s) définitivement ; ${refuses} élément(s) non supprimé(s), toujours présent(s) dans la liste.`,
  echec: 'Suppression non appliquée.',
} as const;

export const textesFormulaire = {
  enregistrerTitre: (objet: string) => `Enregistrer — ${objet}`,
  modifierTitre: (objet: string) => `Modifier — ${objet}`,
  entrainer: "S'entraîner sur ce formulaire",
  annuler: 'Annuler',
  mettreAJour: 'Mettre à jour',
  enregistrer: 'Enregistrer',
  selectionner: 'Sélectionner...',
  obligatoire: (libelle: string) => `Le champ « ${libelle} » est obligatoire.`,
  negatif: (libelle: string) => `Le champ « ${libelle} » ne peut pas être négatif.`,
  modifie: 'Modifications enregistrées.',
  cree: 'Enregistrement créé avec succès.',
  nonApplique: 'Enregistrement non appliqué.',
  creerRapidement: (objet: string) => `Créer rapidement : ${objet}`,
  aide: 'Aide',
} as const;

export const textesQuestionFormulaire = {
  titre: 'Modifications non enregistrées',
  texte:
    'Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos modifications ?',
  continuer: 'Continuer la saisie',
  abandonner: 'Abandonner',
  enregistrer: 'Enregistrer',
} as const;

export const textesCreationRapide = {
  titre: (objet: string) => `Création rapide — ${objet}`,
  fermer: 'Fermer',
  annuler: 'Annuler',
  creer: 'Créer et sélectionner',
  refusee: 'Création rapide refusée.',
  dateInvalide: (libelle: string, message: string) => `${libelle} : ${message}`,
  creee: (objet: string, libelle: string) => `${objet} « ${libelle} » créé et sélectionné.`,
} as const;

export const textesDate = {
  placeholder: 'JJ/MM/AAAA',
  infoCalendrier: 'Choisir dans le calendrier (sélection directe année / décennie)',
  ouvrirCalendrier: (libelle: string) => `Ouvrir le calendrier pour ${libelle}`,
  moinsDix: '-10a',
  plusDix: '+10a',
  infoMoinsDix: 'Reculer de 10 ans',
  infoPlusDix: 'Avancer de 10 ans',
  mois: ['Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre'],
  jours: ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'],
  choixMois: 'Mois',
  choixAnnee: 'Année',
  aujourdhui: "Aujourd'hui",
  systeme: 'Système',
  infoSysteme: 'Sélecteur système',
  fermer: 'Fermer',
} as const;

// What the write function answers when the other side gives no text of its own.
export const textesEcriture = {
  conflit: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
  horsLigne: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.',
  refus: "Enregistrement refusé par l'appareil maître.",
  suppressionRefusee: "Suppression refusée par l'appareil maître.",
} as const;

// The alignment mode of the list: the tool button, its bar and the sort headers' tips.
export const textesAlignement = {
  outil: 'Alignement',
  /** The tool button's text: the number of stored settings when there are any. */
  outilNombre: (n: number) => (n > 0 ? `Alignement (${n})` : 'Alignement'),
  infoOutil: "Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau",
  barre: 'Alignement et espacement des cellules du tableau',
  cibleEntete: (colonne: string) => `En-tête · ${colonne}`,
  cibleLigne: (n: number, colonne: string) => `Ligne ${n} · ${colonne}`,
  aucuneCible: 'Cliquez sur une cellule du tableau',
  portee: 'Portée',
  cellule: 'Cellule',
  colonne: 'Colonne',
  horizontal: 'Horizontal',
  gauche: 'Gauche',
  centre: 'Centré',
  droite: 'Droite',
  vertical: 'Vertical',
  haut: 'Haut',
  milieu: 'Milieu',
  bas: 'Bas',
  marges: 'Marges',
  compact: 'Compact',
  normal: 'Normal',
  confort: 'Confort',
  reinitialiser: 'Réinitialiser',
  infoTri: 'Cliquer pour trier (double-clic pour aligner)',
  infoAligner: 'Cliquer pour aligner cette colonne',
} as const;

// The document tools of the list, the record sheet and the action sheet.
export const textesOutils = {
  outils: 'Outils',
  ouvertes: ' ▴',
  fermees: ' ▾',
  barreOutils: 'Outils du module',
  importerCsv: 'Importer CSV',
  csv: 'CSV',
  apercu: 'Aperçu',
  ficheVierge: 'Fiche vierge',
  imprimer: 'Imprimer',
  exporterPdf: 'Exporter PDF',
  pdfInterne: 'PDF interne',
  consulterPdf: 'Consulter / PDF A4 interne',
  imprimerA4: 'Imprimer A4',
  exporterSelection: 'Exporter PDF sélection',
  // what long work shows while it runs
  pdfEnCours: (orientation: Orientation) => `Création du PDF A4 ${nomOrientation(orientation)}…`,
  lectureCsv: 'Lecture du fichier CSV…',
  importEnCours: (traitees: number, total: number) =>
    `Import CSV : ${traitees.toLocaleString('fr-FR')} / ${total.toLocaleString('fr-FR')} ligne(s)…`,
  progression: 'Travail en cours',
} as const;
