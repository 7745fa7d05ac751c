// Texts of the training screen.
import { SEUIL_REUSSITE } from '../core/formation';
import { identiteApplication } from '../core/identite';

export const textesFormationEcran = {
  titre: (nomApplication: string) => `Formation officielle — ${nomApplication}`,
  progression: (apprenant: string, reussis: number, total: number) =>
    `Apprenant : ${apprenant} · Progression : ${reussis} module(s) réussi(s) sur ${total} (seuil de réussite : ${SEUIL_REUSSITE}/20).`,
  fermer: 'Fermer',
  carte: (objet: string, fiches: number, note: number | undefined) =>
    `Exercice guidé sur « ${objet} » · Fiches d'entraînement créées : ${fiches} · ${note === undefined ? 'À évaluer' : `Note : ${note}/20`}`,
  aCommencer: 'À commencer',
  reussi: 'Réussi',
  aReprendre: 'À reprendre',
  entrainer: "S'entraîner en mode formation",
  evaluer: "Passer l'évaluation (/20)",
  certificat: 'Certificat officiel',
  titreEvaluation: (nom: string) => `Évaluation vérifiée — ${nom} (notée sur 20)`,
  question: (i: number, total: number, enonce: string) => `Question ${i}/${total} — ${enonce}`,
  annuler: 'Annuler',
  corriger: 'Corriger et noter (/20)',
  diplomeAcquis: 'Diplôme officiel VELKOR de fin de formation acquis',
  tousReussis: (total: number) => `Tous les ${total} modules ont atteint le seuil de ${SEUIL_REUSSITE}/20.`,
  ouvrirDiplome: 'Ouvrir le diplôme officiel VELKOR',
  lectureImpossible: (raison: string) => `Lecture de la progression impossible : ${raison}`,
  enregistrementImpossible: (raison: string) => `Enregistrement de l'évaluation impossible : ${raison}`,
} as const;

export const textesFenetreTitre = {
  diplome: 'Diplôme officiel VELKOR',
  certificat: 'Certificat de réussite VELKOR',
  fermer: 'Fermer',
  intituleCertificat: 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
  intituleDiplome: 'DIPLÔME OFFICIEL VELKOR DE FIN DE FORMATION',
  enonceDiplome: (apprenant: string) =>
    `VELKOR certifie que ${apprenant} a réussi l'intégralité des 5 modules de formation à l'utilisation de ${identiteApplication.nom}.`,
  enonceCertificat: (apprenant: string, moduleNom: string, note: number) =>
    `VELKOR certifie que ${apprenant} a réussi le module « ${moduleNom} » de ${identiteApplication.nom} avec la note vérifiée de ${note}/20.`,
  telecharger: 'Télécharger en PDF officiel',
  enCours: (pourcent: number) => `Génération du PDF officiel… ${pourcent} %`,
  genere: 'Titre PDF généré.',
} as const;
