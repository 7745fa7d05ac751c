// Texts of the team screen and of the invitation it sends.

import { LONGUEUR_MAX_IDENTIFIANT_OCTETS } from '../core/limites-wifi';

const sansPointFinal = (texte: string) => texte.replace(/[.\s]+$/, '');

export const textesEquipe = {
  titre: 'Équipe & Wi-Fi local',
  saisieIncomplete:
    "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
  identifiantExiste: 'Cet identifiant existe déjà sur cet appareil.',
  // not among the screen's fixed texts: the sharing server would refuse it at sign-in
  identifiantTropLong: `Identifiant trop long : ${LONGUEUR_MAX_IDENTIFIANT_OCTETS} octets au plus (une lettre accentuée en compte 2).`,
  collaborateurCree: (code: string) => `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`,
  nouvelleInvitation: (nomComplet: string, code: string) =>
    `Nouvelle invitation 15 minutes générée pour ${nomComplet} : code ${code}.`,
  // not among the screen's fixed texts: the server did not receive the new invitation, so
  // its code is not shown (it would be refused)
  collaborateurCreeSansInvitation: (raison: string) =>
    `Collaborateur créé (premier accès protégé), mais son invitation n'a pas pu être transmise au serveur Wi-Fi (${sansPointFinal(raison)}). Générez-en une autre avec « Inviter (15 min) ».`,
  invitationNonTransmise: (nomComplet: string, raison: string) =>
    `L'invitation pour ${nomComplet} n'a pas pu être transmise au serveur Wi-Fi (${sansPointFinal(raison)}). Réessayez « Inviter (15 min) ».`,
  revoque: (identifiant: string) => `Accès de ${identifiant} révoqué immédiatement.`,
  reactive: (identifiant: string) => `Compte ${identifiant} réactivé.`,
  // not among the screen's fixed texts: a store that refuses a write
  echecEnregistrement: (raison: string) => `Enregistrement impossible : ${sansPointFinal(raison)}.`,
  echecLecture: (raison: string) => `Lecture des comptes impossible : ${sansPointFinal(raison)}.`,
  fermerMessage: 'Fermer le message',
} as const;

export const textesServeur = {
  titre: 'Partage Wi-Fi local multi-appareils',
  sousTitre:
    'Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur navigateur ou QR Code sur le même réseau Wi-Fi.',
  actif: (urlBase: string) => `Actif · ${urlBase}`,
  arrete: 'Serveur Wi-Fi arrêté',
  activer: 'Activer le partage Wi-Fi local',
  arreter: 'Arrêter le partage Wi-Fi',
  appareils: (nombre: number) => `Appareils secondaires connectés (${nombre})`,
  aucunAppareil:
    "Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code ou son lien d'invitation (15 min).",
  colonnesAppareils: ['Collaborateur', 'Rôle', 'Appareil', 'Dernière activité', 'Action'],
  collaborateur: (nomComplet: string, identifiant: string) => `${nomComplet} (${identifiant})`,
  revoquerAppareil: 'Révoquer cet appareil',
  aideWifi: 'Un téléphone ne se connecte pas ? Voir l’aide « Partager en Wi-Fi »',
  // not among the card's fixed texts: the server could not come back on its last port
  portChange: (ancien: number, urlBase: string) =>
    `Le port ${ancien} utilisé la dernière fois n'est pas libre : le partage écoute maintenant sur ${urlBase}. Les téléphones doivent ouvrir cette nouvelle adresse ou scanner le nouveau QR Code ; leurs anciens favoris ne fonctionnent plus.`,
} as const;

export const textesCreation = {
  titre: 'Créer un collaborateur & générer son invitation (15 min)',
  nomComplet: 'Nom complet *',
  identifiant: 'Identifiant *',
  motDePasse: 'Mot de passe *',
  motDePasseIndice: '6 caractères min.',
  pin: 'PIN (6 chiffres) *',
  role: 'Rôle',
  whatsapp: 'N° WhatsApp',
  nomWifi: 'Nom Wi-Fi',
  nomWifiDefaut: 'Wi-Fi Équipe',
  creer: 'Créer collaborateur & invitation 15 min',
  enCours: 'Protection du mot de passe et du PIN en cours…',
} as const;

export const textesInvitationCourante = {
  region: 'Invitation en cours',
  message: "Message d'invitation",
  code: "Code d'invitation 15 minutes : ",
  lien: 'Lien exact : ',
  copierLien: 'Copier le lien',
  copierInvitation: "Copier l'invitation",
  whatsapp: 'Envoyer sur WhatsApp',
  lienCopie: "Lien d'invitation exact copié dans le presse-papiers.",
  messageCopie: "Message d'invitation copié dans le presse-papiers.",
  // not among the block's fixed texts: no link while sharing is off (none would open on a
  // phone), and a copy the platform refused
  lienEnAttente: "Le lien d'invitation et son QR Code apparaîtront dès que le partage Wi-Fi local sera actif.",
  activerPourLien: 'Activer le partage pour créer le lien',
  lienSelectionne: 'Copie impossible ici : le lien est sélectionné, copiez-le avec Ctrl+C (ou un appui long).',
  messageSelectionne: 'Copie impossible ici : le message est sélectionné, copiez-le avec Ctrl+C (ou un appui long).',
  qrAlt: (code: string) => `QR Code invitation ${code}`,
  qrLegende: 'Scanner pour rejoindre',
} as const;

export const textesVerification = {
  titre: "Vérifier un code d'invitation (15 minutes)",
  code: "Code d'invitation",
  valider: "Valider l'invitation",
  codeASixChiffres: "Saisissez le code d'invitation à 6 chiffres.",
  introuvable: "Aucun code d'invitation correspondant trouvé sur cet appareil maître.",
  refuse: 'Code refusé.',
  validee: (code: string, nomComplet: string, identifiant: string) =>
    `Invitation ${code} vérifiée et validée pour ${nomComplet} (${identifiant}). Ce collaborateur peut se connecter.`,
} as const;

export const textesComptes = {
  titre: "Comptes de l'équipe",
  colonnes: ['Identifiant', 'Nom', 'Rôle', 'Premier accès', 'Statut', 'Actions'],
  aPersonnaliser: 'À personnaliser',
  personnalise: 'Personnalisé',
  sansObjet: '—',
  actif: 'Actif',
  revoque: 'Révoqué',
  maitre: 'Maître',
  inviter: 'Inviter (15 min)',
  revoquer: 'Révoquer',
  reactiver: 'Réactiver',
} as const;

/** Why an invitation is refused, in the order the test is made. */
export const raisonsInvitation = {
  annulee: 'Cette invitation a été annulée.',
  consommee: 'Cette invitation a déjà été utilisée.',
  expiree: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
  incorrecte: "Code d'invitation incorrect.",
} as const;

/** The lines of the invitation message; asterisks are WhatsApp's bold markers. */
export const lignesMessageInvitation = {
  titre: "*VELKOR | Invitation à rejoindre l'équipe*",
  bonjour: (nomComplet: string) => `Bonjour *${nomComplet}*,`,
  pret: (nomApp: string) => `Votre accès collaborateur à *${nomApp}* est prêt.`,
  etapeWifi: "*1. Rejoignez le Wi-Fi de l'équipe*",
  connectez: (nomWifi: string) =>
    `Connectez votre appareil à ${nomWifi}. L'appareil maître doit être allumé et le partage local actif.`,
  wifiSansNom: "le réseau Wi-Fi de l'équipe",
  etapeLien: '*2. Ouvrez votre invitation*',
  code: (code: string) => `Code d'invitation : *${code}*`,
  valable: (heure: string) => `Valable jusqu'à *${heure}*, soit 15 minutes après sa génération.`,
  etapeCompte: '*3. Connectez-vous à votre compte*',
  connexion: (identifiant: string) =>
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
  expiree: (nomProprietaire: string) => `Si votre invitation a expiré, demandez-en une nouvelle à ${nomProprietaire}.`,
} as const;
