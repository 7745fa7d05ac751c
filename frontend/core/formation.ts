// Training progress: the five questions of each module's evaluation, the marking, and the
// progress records of the store `formation` (one per learner and module, the learner
// being the account's full name).
//
// Progress record: id "<learner>::<module id>", apprenant_id, module_id, etat ("reussi" at
// 14/20 or more, else "en_cours"), note (the best mark), date_reussite and
// date_delivrance (JJ/MM/AAAA, from the first pass), reference (the certificate's, fixed
// at the first evaluation). The mark is read and written in one transaction: two tabs, or
// two attempts sent close together, never lower the best mark or change the reference.

import { STORE_FORMATION, ouvrirBase } from './base';
import { moduleParId, type DefinitionModule } from './catalogue';
import { aujourdhuiFr } from './dates';
import { maintenantMs } from './horloge';
import { codeCourtApplication } from './identite';
import { dansTransaction } from './transaction';

/** The pass mark out of 20: four right answers of five pass, three do not. */
export const SEUIL_REUSSITE = 14;
export const NOMBRE_QUESTIONS = 5;
const POINTS_PAR_BONNE_REPONSE = 20 / NOMBRE_QUESTIONS;

export interface Question {
  id: string;
  enonce: string;
  options: readonly [string, string, string];
  bonneIndex: number;
}

/** The five questions of a module, built from its catalogue entry. */
export function questionsEvaluation(module: DefinitionModule): Question[] {
  const champ = module.champs.find((c) => c.obligatoire)?.libelle ?? module.champs[0]?.libelle ?? 'Référence';
  const document = module.documents[0]?.nom ?? `Document ${module.nom} A4`;
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${module.nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${module.nom} » ?`,
      options: ['Clé API distante', champ, 'Mot de passe serveur'],
      bonneIndex: 1,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', document, 'Une page web externe'],
      bonneIndex: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
    },
  ];
}

export interface Progression {
  id: string;
  apprenant_id: string;
  module_id: string;
  etat: 'reussi' | 'en_cours';
  note: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
}

/** What the screen keeps of a stored record: each member only when it has its type. */
export interface ProgressionLue {
  note?: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference?: string;
}

export const idProgression = (apprenant: string, moduleId: string) => `${apprenant}::${moduleId}`;

/** The last four digits of the current time in milliseconds. */
const quatreChiffres = (ms: number) => String(Math.trunc(ms)).slice(-4).padStart(4, '0');

export const referenceCertificat = (moduleId: string, ms: number = maintenantMs()) =>
  `CERT-${codeCourtApplication}-${moduleId.toUpperCase()}-${quatreChiffres(ms)}`;

/** The diploma's reference: drawn anew at every opening, never stored. */
export const referenceDiplome = (ms: number = maintenantMs()) => `DIPL-${codeCourtApplication}-${quatreChiffres(ms)}`;

function lireProgression(valeur: unknown): ProgressionLue {
  if (typeof valeur !== 'object' || valeur === null) return {};
  const r = valeur as Record<string, unknown>;
  const texte = (cle: string) => {
    const v = r[cle];
    return typeof v === 'string' ? v : undefined;
  };
  return {
    note: typeof r.note === 'number' && Number.isFinite(r.note) ? r.note : undefined,
    date_reussite: texte('date_reussite'),
    date_delivrance: texte('date_delivrance'),
    reference: texte('reference'),
  };
}

/** The learner's progress per module id (modules without a record are absent). */
export async function lireProgressions(apprenant: string): Promise<Record<string, ProgressionLue>> {
  const base = await ouvrirBase();
  const enregistrements = (await base.getAllFromIndex(STORE_FORMATION, 'apprenant_id', apprenant)) as Record<string, unknown>[];
  const resultat: Record<string, ProgressionLue> = {};
  for (const enregistrement of enregistrements) {
    // keyed by the catalogue's module ids only: a stored "__proto__" is no module
    const module = typeof enregistrement.module_id === 'string' ? moduleParId(enregistrement.module_id) : undefined;
    if (enregistrement.apprenant_id === apprenant && module) resultat[module.id] = lireProgression(enregistrement);
  }
  return resultat;
}

export type ResultatEvaluation =
  | { ok: false; message: string }
  | { ok: true; bonnes: number; note: number; reussie: boolean; progression: Progression; message: string };

export const textesEvaluation = {
  incomplete: `Répondez à l'ensemble des ${NOMBRE_QUESTIONS} questions avant de valider votre évaluation.`,
  reussie: (nom: string, note: number, bonnes: number) =>
    `Évaluation réussie pour « ${nom} » : ${note}/20 (${bonnes}/${NOMBRE_QUESTIONS} bonnes réponses). Certificat officiel débloqué !`,
  echouee: (note: number, bonnes: number) =>
    `Note obtenue : ${note}/20 (${bonnes}/${NOMBRE_QUESTIONS}). Le seuil requis est de ${SEUIL_REUSSITE}/20 — relisez le guide et réessayez.`,
} as const;

/**
 * Marks one attempt and stores the progress: the best mark kept, the reference fixed at
 * the first attempt, the dates at the first pass. `reponses` holds the chosen option's
 * index per question id.
 */
export async function evaluer(
  module: DefinitionModule,
  apprenant: string,
  reponses: Readonly<Record<string, number | undefined>>,
  maintenant: number = maintenantMs(),
): Promise<ResultatEvaluation> {
  const questions = questionsEvaluation(module);
  if (questions.some((q) => typeof reponses[q.id] !== 'number')) return { ok: false, message: textesEvaluation.incomplete };
  const bonnes = questions.filter((q) => reponses[q.id] === q.bonneIndex).length;
  const note = bonnes * POINTS_PAR_BONNE_REPONSE;
  const id = idProgression(apprenant, module.id);

  const progression = await dansTransaction([STORE_FORMATION], async (tx) => {
    const stockee = lireProgression(await tx.objectStore(STORE_FORMATION).get(id));
    const meilleure = Math.max(stockee.note ?? 0, note);
    const reussi = meilleure >= SEUIL_REUSSITE;
    const aujourdhui = aujourdhuiFr(new Date(maintenant));
    const nouvelle: Progression = {
      id,
      apprenant_id: apprenant,
      module_id: module.id,
      etat: reussi ? 'reussi' : 'en_cours',
      note: meilleure,
      ...(reussi || stockee.date_reussite ? { date_reussite: stockee.date_reussite ?? aujourdhui } : {}),
      ...(reussi || stockee.date_delivrance ? { date_delivrance: stockee.date_delivrance ?? aujourdhui } : {}),
      reference: stockee.reference ?? referenceCertificat(module.id, maintenant),
    };
    await tx.objectStore(STORE_FORMATION).put(nouvelle);
    return nouvelle;
  });
  const reussie = note >= SEUIL_REUSSITE;
  return {
    ok: true,
    bonnes,
    note,
    reussie,
    progression,
    message: reussie ? textesEvaluation.reussie(module.nom, note, bonnes) : textesEvaluation.echouee(note, bonnes),
  };
}
