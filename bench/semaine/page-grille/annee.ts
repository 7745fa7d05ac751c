// A full academic year of a busy student: 5 000 timetable records (classes with their
// times over 40 weeks, a fifth of them homework without a time), 20 teaching units, 300
// exams and 100 fees, around the week the benchmark opens on.

import type { ValeursFiche } from '../../../frontend/core/catalogue';
import type { TablesAgenda } from '../../../frontend/semaine/agenda';

export const SEANCES = 5000;
const UNITES = 20;
const SEMAINES = 40;

const deux = (n: number) => String(n).padStart(2, '0');
const texteJour = (ms: number) => {
  const d = new Date(ms);
  return `${deux(d.getUTCDate())}/${deux(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
};
const JOUR_MS = 86_400_000;

/** The year around the Monday `lundiMs` (UTC midnight): twenty weeks before it and after. */
export function annee(lundiMs: number): TablesAgenda {
  // each record saved at its own moment, in no particular order, as a year of typing leaves them
  let n = 0;
  const enveloppe = (id: string) => {
    const instant = new Date(lundiMs - ((n++ * 7919) % 10_007) * 60_000).toISOString();
    return { id, version_enregistrement: 1, cree_le: instant, modifie_le: instant, est_formation: false };
  };
  const debut = lundiMs - (SEMAINES / 2) * 7 * JOUR_MS;
  const unites: ValeursFiche[] = Array.from({ length: UNITES }, (_, u) => ({
    ...enveloppe(`ue-${u}`),
    code_ue: `UE-${u + 1}`,
    intitule_ue: `Matière ${u + 1}`,
  }));
  const planning: ValeursFiche[] = [];
  for (let i = 0; i < SEANCES; i++) {
    const jour = debut + Math.floor((i * SEMAINES * 7) / SEANCES) * JOUR_MS;
    const devoir = i % 5 === 4;
    const heure = 8 + ((i * 7) % 11);
    planning.push({
      ...enveloppe(`p-${i}`),
      code_seance: `PLA-${i}`,
      date_echeance: texteJour(jour),
      code_ue: `UE-${(i % UNITES) + 1}`,
      type_activite: devoir ? 'Devoir sur table (DST)' : 'Travaux dirigés (TD)',
      sujet_travail: `Chapitre ${i % 37} — séance ${i}`,
      salle_amphi: `Salle ${i % 23}`,
      heures_prevues: 2,
      statut: i % 3 === 0 ? 'Rendu / Fait' : 'À faire',
      observations: '',
      ...(devoir ? {} : { heure_debut: `${deux(heure)}:00`, heure_fin: `${deux(heure + 2)}:00` }),
    });
  }
  const examens = Array.from({ length: 300 }, (_, i) => ({
    ...enveloppe(`e-${i}`),
    code_examen: `EXA-${i}`,
    date_examen: texteJour(debut + ((i * 7) % (SEMAINES * 7)) * JOUR_MS),
    code_ue: `UE-${(i % UNITES) + 1}`,
    session_examen: 'Session normale',
    salle_convocation: 'Amphi A',
  }));
  const frais = Array.from({ length: 100 }, (_, i) => ({
    ...enveloppe(`f-${i}`),
    reference_dossier: `DOS-${i}`,
    date_echeance: texteJour(debut + ((i * 13) % (SEMAINES * 7)) * JOUR_MS),
    designation_frais: `Frais ${i}`,
    montant_attendu: 10000,
    montant_verse: i % 2 === 0 ? 10000 : 2500,
  }));
  return { unites, planning, examens, frais };
}
