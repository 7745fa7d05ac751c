// The course the results benchmark computes: the six Licence semesters of 8 units and
// the two Master years of 16 units (the catalogue keeps a Master year whole), so 80 units
// as 10 semesters of 8 would be, each with 6 marks (continuous assessment, final exam,
// some resits), under the costliest rules (year compensation and an eliminatory mark on).
// Each mark has its date in its semester (the charts draw the last year over time); the
// dates come from the unit's and the mark's ranks, so the marks are the same as before.

import type { ValeursFiche } from '../../../frontend/core/catalogue';
import type { DonneesResultats } from '../../../frontend/resultats/calcul';
import { REGLES_PAR_DEFAUT } from '../../../frontend/resultats/regles';

export const REGLES = { ...REGLES_PAR_DEFAUT, compensationAnnuelle: true, noteEliminatoire: 5 };
const PERIODES = [
  ...['Licence 1 — S1', 'Licence 1 — S2', 'Licence 2 — S3', 'Licence 2 — S4', 'Licence 3 — S5', 'Licence 3 — S6'].map(
    (libelle) => [libelle, 8] as const,
  ),
  ['Master 1', 16] as const,
  ['Master 2', 16] as const,
];
// 30 credits a semester, 60 a Master year
const CREDITS = [3, 4, 4, 3, 4, 4, 4, 4];
const SESSIONS = ['Contrôle continu (CC)', 'Contrôle continu (CC)', 'Session normale', 'Session normale', 'Soutenance / Mémoire'];

/**
 * JJ/MM/AAAA: an autumn semester's marks from October, a spring one's from March, a Master
 * year's from October to June; the year of study sets the calendar year.
 */
function dateNote(periode: number, unite: number, rang: number): string {
  const master = periode >= 6;
  const rentree = 2020 + (master ? periode - 3 : Math.floor(periode / 2));
  const printemps = !master && periode % 2 === 1;
  const debut = printemps ? Date.UTC(rentree + 1, 2, 1) : Date.UTC(rentree, 9, 1);
  const jours = (rang * (master ? 45 : 22) + ((unite * 7 + rang * 3) % 20)) * 86_400_000;
  const d = new Date(debut + jours);
  const deux = (n: number) => String(n).padStart(2, '0');
  return `${deux(d.getUTCDate())}/${deux(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
}

/** The same course each run: a small linear congruential generator. */
function generateur(graine: number) {
  let etat = graine;
  return () => {
    etat = (etat * 1_103_515_245 + 12_345) % 2 ** 31;
    return etat / 2 ** 31;
  };
}

export function parcours(): DonneesResultats {
  const hasard = generateur(42);
  const unites: ValeursFiche[] = [];
  const examens: ValeursFiche[] = [];
  const instant = new Date(Date.UTC(2026, 0, 5)).toISOString();
  const enveloppe = (id: string) => ({
    id,
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_formation: false,
  });
  for (const [p, [niveau, nombre]] of PERIODES.entries()) {
    for (let u = 0; u < nombre; u++) {
      const code = `UE-${p + 1}-${u + 1}`;
      unites.push({
        ...enveloppe(code),
        code_ue: code,
        intitule_ue: `Matière ${code}`,
        semestre_niveau: niveau,
        credits_ects: CREDITS[u % 8],
      });
      for (let n = 0; n < 6; n++) {
        // a sixth mark is a resit for about a third of the units
        const session = n === 5 && hasard() < 0.35 ? 'Session de rattrapage' : SESSIONS[n % SESSIONS.length]!;
        examens.push({
          ...enveloppe(`${code}-${n}`),
          code_examen: `EXA-${code}-${n}`,
          date_examen: dateNote(p, u, n),
          code_ue: code,
          session_examen: session,
          note_obtenue: Math.round((3 + hasard() * 15) * 4) / 4,
          coefficient: 1 + Math.floor(hasard() * 3),
          statut: 'Validée',
        });
      }
    }
  }
  return { unites, examens };
}
