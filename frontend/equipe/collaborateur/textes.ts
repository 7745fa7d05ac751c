// Texts of the collaborator's browser: the join page, its two tabs, every refusal of the
// sign-in and every reason a session ends.

export const textesRejoindre = {
  titreInvitation: "Rejoindre l'équipe",
  titreConnexion: 'Connexion collaborateur',
  separateur: ' · ',
  reseauParDefaut: "Réseau Wi-Fi local de l'équipe",
  ongletInvitation: "Code d'invitation (15 min)",
  ongletConnexion: 'Connexion directe',
  ongletsRegion: 'Mode de connexion',
} as const;

export const textesInvitation = {
  consigne:
    "Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.",
  champCode: "Code d'invitation à 6 chiffres *",
  indiceCode: '000000',
  valider: "Valider le code d'invitation",
  verification: 'Vérification en cours...',
  codeIncomplet: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  injoignable: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  valideePremierAcces: (nom: string) =>
    `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`,
  validee: (nom: string) => `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
} as const;

export const textesConnexion = {
  collaborateur: (nom: string) => `Collaborateur : ${nom}`,
  identifiant: 'Identifiant collaborateur *',
  motDePasseInitial: 'Mot de passe initial (remis par le Propriétaire) *',
  motDePassePersonnel: 'Mot de passe personnel *',
  pinInitial: 'Code PIN initial à 6 chiffres *',
  pinPersonnel: 'Code PIN personnel à 6 chiffres *',
  blocPremierAcces: 'Premier accès — Personnalisation obligatoire',
  nouveauMotDePasse: 'Nouveau mot de passe personnel (6+ car.) *',
  confirmationMotDePasse: 'Confirmer le nouveau mot de passe *',
  nouveauPin: 'Nouveau PIN (6 chiffres) *',
  confirmationPin: 'Confirmer le nouveau PIN *',
  attente: 'Authentification sécurisée...',
  enregistrerEtOuvrir: "Enregistrer mes accès et ouvrir l'application",
  seConnecter: "Se connecter à l'équipe",
} as const;

/** The sign-in's refusals, in the order its checks run. */
export const refusConnexion = {
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinIncomplet: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  premierAccesDetecte:
    'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  nouveauMotDePasseCourt: 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
  confirmationMotDePasse: 'La confirmation du nouveau mot de passe ne correspond pas.',
  motDePasseIdentique: 'Choisissez un mot de passe différent du mot de passe initial.',
  nouveauPinIncomplet: 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
  confirmationPin: 'La confirmation du nouveau PIN ne correspond pas.',
  pinIdentique: 'Choisissez un PIN personnel différent du PIN initial.',
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  injoignable: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
} as const;

/** Why a collaborator's session ended, shown on the join page. */
export const finsSession = {
  deconnexion: "Vous avez été déconnecté de l'équipe.",
  inactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
  arrierePlan: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
  reseauInaccessible: 'Réseau Wi-Fi temporairement inaccessible.',
} as const;

/** What a browser without a better name for itself is called on the owner's screen. */
export const libellesAppareil = {
  android: 'Téléphone / Tablette Android',
  apple: 'iPhone / iPad',
  windows: 'Ordinateur Windows',
  mac: 'Ordinateur Mac',
  autre: 'Navigateur collaborateur',
} as const;

export const textesBanniere = {
  enLigne: 'Connecté au Wi-Fi équipe',
  horsLigne: 'Hors ligne (brouillons locaux actifs)',
  enAttente: (n: number) => `· ${n} opération(s) en attente`,
  synchroniser: 'Synchroniser',
  deconnexion: 'Déconnexion',
} as const;

/** The notice of queued changes the server refused for good, under the banner until closed. */
export const textesAbandons = {
  titre: "Modifications refusées par l'appareil maître et retirées de la file d'attente :",
  ligne: (type: 'upsert' | 'delete', module: string, reference: string, raison: string) =>
    `${type === 'delete' ? 'Suppression' : 'Modification'} · ${module} · ${reference} — ${raison}`,
  fermer: 'Fermer',
} as const;
