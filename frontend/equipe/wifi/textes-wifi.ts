// The Wi-Fi control's messages, shown in the team screen's message line.
export const textesWifi = {
  navigateur:
    "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
  arrete: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
  actif: (urlBase: string) =>
    `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
  echecBascule: (erreur: string) => `Impossible de basculer le serveur Wi-Fi local : ${erreur}`,
  appareilRevoque: (libelle: string) => `Appareil « ${libelle} » déconnecté et révoqué immédiatement.`,
  echecPublication: (erreur: string) =>
    `Les dernières modifications n'ont pas pu être transmises au serveur Wi-Fi (${erreur}). Nouvel essai dans 2 secondes.`,
} as const;
