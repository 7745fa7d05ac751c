// Texts of the help and about screens.

export const textesAide = {
  titre: (nomApplication: string) => `Aide interactive hors ligne — ${nomApplication}`,
  sousTitre: 'Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : ',
  ouvrirFormation: 'Ouvrir la Formation',
  pages: 'Pages du guide',
  priseEnMain: 'Prise en main',
  partageWifi: 'Partager en Wi-Fi',
  horsLigne: {
    titre: 'Travail 100 % hors ligne et données locales',
    texte:
      "Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.",
  },
  sauvegardes: {
    titre: 'Sauvegardes chiffrées et sécurité',
    avant: 'Dans ',
    parametres: 'Paramètres',
    apres:
      ', exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.',
  },
  module: (nom: string) => `Module : ${nom}`,
  objetGere: 'Objet géré : ',
  documentAssocie: ' · Document associé : ',
  documentParDefaut: 'Document A4',
  ouvrirModule: (nom: string) => `Ouvrir ${nom}`,
} as const;

/**
 * The page that helps when a phone cannot reach this computer: what sharing needs, the
 * usual reasons it fails on a campus or at home, and what to try, in the order to try it.
 */
export const textesAideWifi = {
  principe: {
    titre: 'Comment cela fonctionne',
    texte:
      "Cet ordinateur devient un petit serveur sur votre réseau Wi-Fi : vos collaborateurs ouvrent le lien d'invitation (ou scannent le QR Code) dans le navigateur de leur téléphone. Aucune connexion Internet n'est nécessaire, mais le téléphone et l'ordinateur doivent être sur le même réseau.",
  },
  causes: {
    titre: "Le téléphone n'arrive pas à ouvrir le lien ?",
    points: [
      "Pas le même réseau : vérifiez que le téléphone est connecté au même Wi-Fi que l'ordinateur, et non aux données mobiles (coupez les données mobiles le temps de l'essai).",
      "Réseau invité ou réseau de campus qui isole les appareils : beaucoup de Wi-Fi publics (université, cybercafé, hôtel) empêchent les appareils de se voir entre eux. Utilisez plutôt le partage de connexion d'un téléphone ou un petit routeur : connectez l'ordinateur et les téléphones à ce réseau-là.",
      "Pare-feu de l'ordinateur : il peut bloquer le port affiché dans l'adresse (par exemple 47820). Autorisez l'application sur les réseaux privés, ou ouvrez ce port, puis réessayez.",
      'Adresse recopiée à la main : une seule erreur de chiffre suffit. Préférez le QR Code ou le lien envoyé par WhatsApp.',
      "Invitation expirée : le code ne vaut que 15 minutes. Générez-en une nouvelle depuis l'écran Équipe.",
    ],
  },
  essai: {
    titre: 'Essai rapide',
    texte:
      "Sur l'ordinateur, ouvrez l'adresse affichée sur la carte du serveur dans un navigateur : si la page s'ouvre ici mais pas sur le téléphone, le problème vient du réseau ou du pare-feu, pas de l'application.",
  },
} as const;

export const textesAPropos = {
  titre: (nomApplication: string) => `À propos — ${nomApplication}`,
  version: (version: string) => `Version publique ${version}`,
  iconeApplication: (nomApplication: string) => `Icône de ${nomApplication}`,
  logoMarque: 'Logo VELKOR',
  versionPublique: 'Version publique :',
  assistance: 'Assistance officielle VELKOR (WhatsApp) :',
  portail: 'Portail officiel :',
  editeur: 'Éditeur officiel',
  pour: 'POUR ',
  signature: "Signature de l'éditeur",
  cachet: "Cachet de l'éditeur",
} as const;
