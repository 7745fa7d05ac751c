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

/**
 * The page on how the results screen counts (its rules are those of calcul.ts in the
 * results feature), with a worked example whose figures follow those rules.
 */
export const textesAideResultats = {
  page: 'Résultats et règles LMD',
  coefficients: {
    titre: "Moyenne d'une UE : les coefficients",
    texte:
      "Chaque note compte autant de fois que son coefficient : moyenne de l'UE = (somme des notes × coefficients) ÷ (somme des coefficients). Le contrôle continu, les soutenances et l'examen de session normale comptent ensemble. Une note de coefficient 0 n'est pas comptée, et un examen « À composer » n'a pas encore de note.",
  },
  rattrapage: {
    titre: 'Rattrapage : remplacement ou meilleure note',
    texte: "La note de rattrapage compte selon le réglage « Note de rattrapage » des règles de calcul de l'écran Résultats :",
    points: [
      "« Remplace la note de session normale » : la note de rattrapage prend la place de l'examen de session normale ; le contrôle continu reste compté.",
      '« La meilleure des deux compte » : on garde la meilleure moyenne, celle de la session normale ou celle avec le rattrapage.',
    ],
  },
  compensation: {
    titre: "Compensation dans le semestre et dans l'année",
    points: [
      "Une UE est validée quand sa moyenne atteint la note de validation (10/20 si vous ne l'avez pas changée).",
      'Un semestre est validé par compensation quand sa moyenne, où chaque UE pèse ses crédits, atteint la note de validation : les UE en dessous sont alors « compensées ». Il faut que chaque UE du semestre ait une moyenne.',
      "Si la « compensation entre les deux semestres d'une année » est cochée, un semestre non validé est aussi acquis quand la moyenne de l'année (les deux semestres pesés par leurs crédits) atteint la note de validation.",
    ],
  },
  eliminatoire: {
    titre: 'La note éliminatoire',
    texte:
      "Si une note éliminatoire est réglée (par exemple 7/20), une UE dont la moyenne est en dessous empêche toute compensation, dans le semestre comme dans l'année : il faut d'abord la remonter à cette note. Sans note éliminatoire, aucune UE ne bloque la compensation.",
  },
  credits: {
    titre: 'Les crédits',
    texte:
      "Une UE validée ou compensée rapporte tous ses crédits, sinon aucun. Un semestre de Licence vaut 30 crédits, une année 60, la Licence 180 et le Master 120 (une année de Master compte d'un seul bloc de 60 crédits).",
  },
  requises: {
    titre: 'Note requise et notes fictives',
    points: [
      "« Note requise (UE) » : la plus petite note à obtenir au prochain examen de l'UE pour la valider. « Note requise (semestre) » : celle qui suffit pour que le semestre soit acquis, compensation comprise.",
      "« Hors d'atteinte avec cette seule épreuve » : cet examen ne suffit pas à lui seul, mais le semestre reste possible avec les autres examens à venir qui sont cités. « Impossible » : même 20 à tous les examens à venir ne suffirait pas.",
      "Dans la colonne « Note fictive », tapez une note pour voir ce qu'elle changerait. Une note fictive n'est jamais enregistrée, disparaît quand vous quittez l'écran et n'apparaît jamais sur le relevé.",
    ],
  },
  exemple: {
    titre: 'Exemple pas à pas',
    intro: 'Un semestre de deux UE, validation à 10, la note de rattrapage remplace celle de session normale :',
    legende: "Les deux UE de l'exemple",
    colonnes: ['UE (crédits)', 'Notes', 'Moyenne'],
    lignes: [
      ['Microéconomie (6)', 'contrôle continu 14 (coef. 1), examen 11 (coef. 2)', '(14 × 1 + 11 × 2) ÷ 3 = 12'],
      ['Statistiques (4)', 'examen 6 (coef. 1)', '6'],
    ],
    etapes: [
      "Moyenne du semestre : (12 × 6 + 6 × 4) ÷ 10 = 9,6. Le semestre n'est pas validé ; Microéconomie est validée et rapporte ses 6 crédits.",
      'Au rattrapage de Statistiques, la note x remplace le 6 : il faut (12 × 6 + x × 4) ÷ 10 ≥ 10, donc x ≥ 7. Avec 7, le semestre est validé par compensation et Statistiques est compensée : 10 crédits sur 10.',
      'Pour valider Statistiques elle-même, il faut 10. Avec une note éliminatoire de 8, le 7 ne suffirait plus : il faudrait au moins 8.',
    ],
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
