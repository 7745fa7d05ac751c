// Texts of the first-start wizard and of the lock screen.

export const CLE_BROUILLON_ASSISTANT = 'velkor-assistant-draft-v1';

export const textesAssistant = {
  sousTitre: "Initialisation de l'appareil maître",
  identifiant: 'Identifiant du Propriétaire *',
  pin: 'Code PIN personnel (6 chiffres) *',
  pays: 'Pays et devise (CFA / RDC hors ligne) *',
  nomStructure: 'Nom de votre structure',
  ville: 'Ville de signature',
  signataire: 'Nom complet du signataire',
  fonction: 'Fonction du signataire',
  configurer: 'Configurer ma structure',
  precedent: 'Précédent',
  creer: 'Créer le compte et démarrer',
  creation: 'Création du compte…',
  identifiantObligatoire: "L'identifiant Propriétaire est obligatoire.",
  pinInvalide: 'Le code PIN doit comporter exactement 6 chiffres.',
  echecCreation: 'Création du compte impossible : ',
} as const;

export const textesVerrou = {
  sansRaison: 'Session verrouillée — Déverrouillage local par PIN',
  compte: 'Compte *',
  pin: 'Code PIN (6 chiffres) *',
  indicePin: '••••••',
  aucunChiffre: 'Saisissez vos 6 chiffres',
  chiffresSaisis: ' / 6 chiffres saisis',
  pinComplet: 'PIN complet — prêt à déverrouiller',
  verificationSecurisee: 'Vérification sécurisée…',
  deverrouiller: "Déverrouiller l'application",
  verification: 'Vérification...',
} as const;

export const messagesVerrou = {
  identifiantVide: 'Sélectionnez ou saisissez votre identifiant.',
  pinIncomplet: 'Saisissez votre code PIN personnel à 6 chiffres.',
  identifiantInconnu: 'Identifiant introuvable sur cet appareil.',
  compteRevoque: 'Ce compte a été révoqué par le Propriétaire.',
  pinIncorrect: 'Code PIN incorrect. Veuillez réessayer.',
  // A backup holds the records, not the accounts: it brings the data back on a fresh
  // installation, not this account's hash.
  compteEndommage:
    "Compte endommagé : l'empreinte du code PIN est absente ou illisible, ce compte ne peut pas être déverrouillé. Déverrouillez avec un autre compte actif, ou réinstallez l'application et restaurez votre dernière sauvegarde chiffrée pour retrouver vos fiches.",
  echecLecture: 'Lecture des comptes impossible : ',
} as const;

export const raisonsVerrou = {
  manuel: 'Session verrouillée manuellement.',
  inactivite: "Verrouillage automatique après 15 minutes d'inactivité.",
  arrierePlan: 'Verrouillage automatique après 15 minutes en arrière-plan.',
  demarrage: 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
} as const;

/** Digits only, at most six: what a PIN field keeps of what is typed or pasted. */
export function nettoyerPin(texte: string): string {
  return texte.replace(/\D/g, '').slice(0, 6);
}

export function statutPin(longueur: number, verification: boolean): string {
  if (verification) return textesVerrou.verificationSecurisee;
  if (longueur === 0) return textesVerrou.aucunChiffre;
  if (longueur < 6) return `${longueur}${textesVerrou.chiffresSaisis}`;
  return textesVerrou.pinComplet;
}
