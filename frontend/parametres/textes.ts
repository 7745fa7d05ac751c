// Texts of the settings screen.
import { OCTETS_MAX_FICHIER_VISUEL } from '../core/visuels';
import { nomOrientation, type Orientation } from '../documents/document';

const sansPointFinal = (texte: string) => texte.replace(/[.\s]+$/, '');

export const textesParametres = {
  titre: 'Paramètres',
  rubriques: 'Rubriques des paramètres',
  enregistre: 'Identité et préférences documentaires enregistrées.',
  echecEnregistrement: (raison: string) => `Enregistrement des paramètres impossible : ${sansPointFinal(raison)}.`,
} as const;

export const textesRubriques = {
  identite: 'Identité',
  etudiant: 'Étudiant',
  visuels: 'Visuels A4',
  orientation: 'Orientation',
  affichage: 'Affichage',
} as const;

export const textesIdentite = {
  titre: 'Identité de votre entreprise et documents A4',
  entreprise: 'Entreprise *',
  pays: 'Pays & devise',
  ville: 'Ville signature',
  fonction: 'Fonction',
  signataire: 'Signataire',
  mentions: 'Mentions en-tête A4',
  enregistrer: "Enregistrer l'identité",
} as const;

export const textesEtudiant = {
  titre: 'Étudiant : en-tête du relevé de résultats',
  explication:
    'Ces informations figurent en haut de votre relevé de résultats (PDF). Sans nom saisi, le relevé porte le nom affiché de votre compte.',
  nom: "Nom et prénoms de l'étudiant",
  matricule: 'Numéro étudiant (matricule)',
  etablissement: 'Établissement',
  filiere: 'Filière',
  annee: 'Année universitaire',
  exempleAnnee: 'Deux années qui se suivent, par exemple 2026-2027, ou rien.',
  anneeAttendue: 'Format attendu : deux années qui se suivent, par exemple 2026-2027.',
  anneeInvalide:
    "Année universitaire non valable : saisissez deux années qui se suivent, par exemple 2026-2027, ou laissez le champ vide. Rien n'a été enregistré.",
  enregistrer: "Enregistrer l'étudiant",
  enregistre: "Informations de l'étudiant enregistrées.",
} as const;

export const textesVisuels = {
  titre: 'Logo, signature et cachet client sur vos documents A4 (SDX-17)',
  importerLogo: 'Importer mon logo',
  afficherLogo: 'Afficher mon logo sur les PDF',
  apercuLogo: 'Aperçu logo',
  importerSignature: 'Importer ma signature',
  apposerSignature: 'Apposer ma signature',
  apercuSignature: 'Aperçu signature',
  importerCachet: 'Importer mon cachet',
  apposerCachet: 'Apposer mon cachet',
  apercuCachet: 'Aperçu cachet',
  importe: 'Visuel importé et activé pour vos documents A4.',
  illisible: 'Impossible de charger ce fichier image.',
  tropLourd: `Image trop lourde : choisissez un fichier de moins de ${OCTETS_MAX_FICHIER_VISUEL / 2 ** 20} Mo.`,
  preparation: "Préparation de l'image à la taille des documents A4…",
  manuscrit: 'Retour au manuscrit',
  manuscritActive: 'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.',
} as const;

export const textesOrientationParametres = {
  titre: 'Orientation par défaut des impressions et exports PDF',
  explication:
    "Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.",
  fiche: 'Fiches individuelles',
  liste: 'États récapitulatifs & tableaux',
  vierge: 'Fiches vierges terrain (PDF)',
  ficheEnregistree: (o: Orientation) => `Orientation des fiches individuelles enregistrée : ${nomOrientation(o)}.`,
  listeEnregistree: (o: Orientation) => `Orientation des états récapitulatifs enregistrée : ${nomOrientation(o)}.`,
  viergeEnregistree: (o: Orientation) => `Orientation des fiches vierges enregistrée : ${nomOrientation(o)}.`,
  retablir: 'Rétablir les recommandations (Portrait / Paysage)',
  retablies: 'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
} as const;

export const textesAffichage = {
  titre: 'Affichage des formulaires, sauvegardes chiffrées et exemples',
  hauteur: (n: number, unite: string) => `Hauteur (${n} ${unite})`,
  ecart: (n: number, unite: string) => `Écart libellé (${n} ${unite})`,
  uniteLarge: 'px',
  uniteTelephone: 'dp',
  apercu: 'Aperçu immédiat (mémorisé pour votre compte)',
  exempleLibelle: 'Exemple de libellé',
  exempleLarge: 'Saisie confortable 16 px — hauteur et espacement appliqués',
  exempleTelephone: 'Saisie 40 dp / 2 dp — compacte et confortable',
  retablirLarge: 'Rétablir les valeurs par défaut',
  retablirTelephone: 'Rétablir par défaut (40 dp / 2 dp)',
  exporter: 'Exporter sauvegarde AES-256-GCM',
  restaurer: 'Restaurer sauvegarde',
  generer: 'Générer des exemples',
  effacer: 'Effacer les exemples',
  crees: (n: number) => `${n} exemples créés.`,
  supprimes: (n: number) => `${n} exemples supprimés (vos fiches réelles sont préservées).`,
  echecGeneration: (raison: string) => `Génération des exemples impossible : ${sansPointFinal(raison)}.`,
  echecEffacement: (raison: string) => `Effacement des exemples impossible : ${sansPointFinal(raison)}.`,
} as const;
