import { describe, expect, it } from 'vitest';
import type { ValeursFiche } from '../core/catalogue';
import { calculerResultats, STATUT_A_COMPOSER, type DonneesResultats, type NotesFictives, type ResultatAnnee } from './calcul';
import { barresSemestres, effetsNotes, evolutionAnnee, moyenneAvecFictives, semestresNotes } from './graphiques';
import { REGLES_PAR_DEFAUT, type ReglesResultats } from './regles';

// Three semesters: S1 of an earlier year, then S3 and S4 of the current one (Licence 2),
// with a resit in S3, two marks on one day, a mark that does not count (coefficient 0),
// an exam still to sit and an exam code written in small letters with spaces around.
const CC = 'Contrôle continu (CC)';
const SN = 'Session normale';
const RAT = 'Session de rattrapage';

const ue = (code: string, niveau: string, credits: number): ValeursFiche => ({
  id: `ue-${code}`,
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: niveau,
  credits_ects: credits,
});
const examen = (
  reference: string,
  code: string,
  date: string,
  session: string,
  note: number,
  coefficient = 1,
  statut = 'Validée',
): ValeursFiche => ({
  id: `ex-${reference}`,
  code_examen: reference,
  code_ue: code,
  date_examen: date,
  session_examen: session,
  note_obtenue: note,
  coefficient,
  statut,
});

const DONNEES: DonneesResultats = {
  unites: [
    ue('S1-A', 'Licence 1 — S1', 30),
    ue('S3-A', 'Licence 2 — S3', 6),
    ue('S3-B', 'Licence 2 — S3', 4),
    ue('S4-C', 'Licence 2 — S4', 5),
  ],
  examens: [
    examen('E01', 'S1-A', '15/01/2025', SN, 13),
    examen('E02', 'S3-A', '10/10/2025', CC, 12),
    examen('E03', ' s3-b ', '10/10/2025', CC, 15, 2),
    examen('E04', 'S3-A', '20/01/2026', SN, 6, 2),
    examen('E05', 'S3-B', '21/01/2026', SN, 9),
    examen('E06', 'S3-B', '22/01/2026', SN, 18, 0),
    examen('E07', 'S4-C', '15/05/2026', CC, 8),
    examen('E08', 'S4-C', '10/06/2026', SN, 0, 2, STATUT_A_COMPOSER),
    examen('E09', 'S3-A', '25/06/2026', RAT, 11, 2),
  ],
};

const regles = (r: Partial<ReglesResultats> = {}): ReglesResultats => ({ ...REGLES_PAR_DEFAUT, ...r });
const jusquau = (iso: string): DonneesResultats => ({
  unites: DONNEES.unites,
  examens: DONNEES.examens.filter((e) => String(e.date_examen).split('/').reverse().join('-') <= iso),
});
const periode = (d: DonneesResultats, r: ReglesResultats, libelle: string, f: NotesFictives = {}) =>
  calculerResultats(d, r, f)
    .cycles.flatMap((c) => c.annees.flatMap((a) => a.periodes))
    .find((p) => p.libelle === libelle)!;
const annee = (d: DonneesResultats, r: ReglesResultats, f: NotesFictives = {}): ResultatAnnee =>
  calculerResultats(d, r, f)
    .cycles.flatMap((c) => c.annees)
    .find((a) => a.libelle === 'Licence 2')!;
/** The year's average over its semesters' own (partial) averages, weighted by the credits they count. */
function moyenneGenerale(a: ResultatAnnee): number | null {
  let pondere = 0;
  let credits = 0;
  for (const p of a.periodes) {
    if (p.moyenne === null) continue;
    const c = p.unites.reduce((s, u) => s + (u.moyenne === null ? 0 : u.credits), 0);
    pondere += p.moyenne * c;
    credits += c;
  }
  return credits > 0 ? pondere / credits : null;
}

describe('(a) les moyennes des semestres', () => {
  it('une barre par semestre, dans l’ordre du parcours, avec sa moyenne, sa décision et ses notes fictives', () => {
    const r = regles();
    const resultats = calculerResultats(DONNEES, r, { 'ue-S4-C': 16 });
    const periodes = resultats.cycles.flatMap((c) => c.annees.flatMap((a) => a.periodes));
    expect(barresSemestres(resultats)).toEqual(
      periodes
        .map((p) => ({ libelle: p.libelle, court: expect.any(String), moyenne: p.moyenne, etat: p.etat, fictive: false }))
        .map((b) => (b.libelle === 'Licence 2 — S4' ? { ...b, fictive: true } : b)),
    );
    expect(barresSemestres(resultats).map((b) => b.court)).toEqual(['S1', 'S3', 'S4']);
    expect(semestresNotes(resultats)).toEqual(['Licence 1 — S1', 'Licence 2 — S3', 'Licence 2 — S4']);
  });
});

describe('(b) la moyenne générale de l’année au fil des épreuves', () => {
  it.each([
    ['la rattrapage remplace', regles()],
    ['la meilleure des deux', regles({ regleRattrapage: 'meilleure' })],
  ])('un point par date de note de l’année en cours, égal au calcul des résultats sur les notes de ce jour-là (%s)', (_, r) => {
    const evolution = evolutionAnnee(DONNEES, r)!;
    expect(evolution.annee).toBe('Licence 2');
    // the earlier year's mark, the mark of coefficient 0 and the exam still to sit bring no point
    expect(evolution.points.map((p) => [p.date, p.examens])).toEqual([
      ['2025-10-10', ['E02', 'E03']],
      ['2026-01-20', ['E04']],
      ['2026-01-21', ['E05']],
      ['2026-05-15', ['E07']],
      ['2026-06-25', ['E09']],
    ]);
    for (const p of evolution.points) expect(p.moyenne, p.date).toBeCloseTo(moyenneGenerale(annee(jusquau(p.date), r))!, 10);
    // once every unit has a mark, the last point is the year's average as the screen shows it
    expect(evolution.points.at(-1)!.moyenne).toBeCloseTo(annee(DONNEES, r).moyenne!, 10);
    expect(evolution.sansDate).toBe(0);
  });

  it('les notes fictives prolongent la courbe jusqu’à la moyenne que l’écran calcule avec elles', () => {
    const r = regles();
    const evolution = evolutionAnnee(DONNEES, r)!;
    const fictives = { 'ue-S4-C': 17, 'ue-S3-B': 4 };
    expect(moyenneAvecFictives(evolution, r, fictives)).toBeCloseTo(annee(DONNEES, r, fictives).moyenne!, 10);
    expect(moyenneAvecFictives(evolution, r, fictives)).not.toBeCloseTo(evolution.points.at(-1)!.moyenne, 2);
    // a fictive mark of another year does not continue this one
    expect(moyenneAvecFictives(evolution, r, { 'ue-S1-A': 20 })).toBeNull();
  });

  it('une note sans date lisible est comptée à part ; sans aucune note, pas de courbe', () => {
    const sansDate = {
      ...DONNEES,
      examens: [...DONNEES.examens, { ...examen('E10', 'S4-C', '', SN, 12), date_examen: '31/02/2026' }],
    };
    const evolution = evolutionAnnee(sansDate, regles())!;
    expect(evolution.sansDate).toBe(1);
    expect(evolution.points).toEqual(evolutionAnnee(DONNEES, regles())!.points);
    expect(evolutionAnnee({ unites: DONNEES.unites, examens: [] }, regles())).toBeNull();
  });
});

describe('(c) l’effet de chaque note sur la moyenne de son semestre', () => {
  it.each([
    ['la rattrapage remplace', regles()],
    ['la meilleure des deux', regles({ regleRattrapage: 'meilleure' })],
  ])('moyenne avec la note moins moyenne sans elle, de la plus favorable à la moins favorable (%s)', (_, r) => {
    const S3 = 'Licence 2 — S3';
    const effets = effetsNotes(DONNEES, r, S3);
    expect(effets.moyenne).toBeCloseTo(periode(DONNEES, r, S3).moyenne!, 10);
    // the mark of coefficient 0 counts for nothing and is not listed
    expect(effets.effets.map((e) => e.reference).sort()).toEqual(['E02', 'E03', 'E04', 'E05', 'E09']);
    for (const e of effets.effets) {
      const sans = { unites: DONNEES.unites, examens: DONNEES.examens.filter((x) => x.id !== e.id) };
      expect(e.effet, e.reference).toBeCloseTo(periode(DONNEES, r, S3).moyenne! - periode(sans, r, S3).moyenne!, 10);
    }
    const valeurs = effets.effets.map((e) => e.effet!);
    expect(valeurs).toEqual([...valeurs].sort((a, b) => b - a));
    expect(effets.effets.find((e) => e.reference === 'E03')).toMatchObject({ code: 'S3-B', session: CC, note: 15 });
  });

  it('la seule note d’un semestre : sans elle, plus de moyenne, donc pas d’écart chiffré', () => {
    expect(effetsNotes(DONNEES, regles(), 'Licence 1 — S1').effets).toEqual([
      { id: 'ex-E01', reference: 'E01', code: 'S1-A', session: SN, note: 13, effet: null },
    ]);
  });
});
