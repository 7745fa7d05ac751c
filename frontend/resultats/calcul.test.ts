import { describe, expect, it } from 'vitest';
import { moduleExamensNotes } from '../core/catalogue/examens-notes';
import { moduleUnitesEnseignement } from '../core/catalogue/unites-enseignement';
import type { ValeursFiche } from '../core/catalogue';
import { CLES_HOSTILES } from '../core/outils-test-cles';
import {
  calculerResultats,
  lireDonneesResultats,
  lirePeriode,
  resultatsDepuis,
  SESSIONS_CONNUES,
  STATUT_A_COMPOSER,
  type DonneesResultats,
  type NotesFictives,
  type ResultatPeriode,
  type ResultatUnite,
} from './calcul';
import { texteRequise } from './affichage';
import { REGLES_PAR_DEFAUT, type ReglesResultats } from './regles';

// ---- fixture --------------------------------------------------------------------------

const S3 = 'Licence 2 — S3';
const S4 = 'Licence 2 — S4';
const CC = 'Contrôle continu (CC)';
const SN = 'Session normale';
const RAT = 'Session de rattrapage';

let numero = 0;
const ue = (code: string, credits: unknown, niveau = S3): ValeursFiche => ({
  id: `ue-${code}`,
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: niveau,
  credits_ects: credits,
});
const note = (code: string, valeur: unknown, session = SN, coefficient: unknown = 1, statut = 'Validée'): ValeursFiche => ({
  id: `ex-${++numero}`,
  code_examen: `EXA-${numero}`,
  code_ue: code,
  session_examen: session,
  note_obtenue: valeur,
  coefficient,
  statut,
});

/** One unit per mark, `credits` each, all in one semester. */
function semestre(notes: readonly number[], credits = 6, niveau = S3): DonneesResultats {
  const codes = notes.map((_, i) => `${niveau.slice(-2)}-U${i + 1}`);
  return {
    unites: codes.map((c) => ue(c, credits, niveau)),
    examens: codes.map((c, i) => note(c, notes[i])),
  };
}
const joindre = (...parts: DonneesResultats[]): DonneesResultats => ({
  unites: parts.flatMap((p) => p.unites),
  examens: parts.flatMap((p) => p.examens),
});

const regles = (r: Partial<ReglesResultats> = {}): ReglesResultats => ({ ...REGLES_PAR_DEFAUT, ...r });
const calculer = (d: DonneesResultats, r: Partial<ReglesResultats> = {}, f: NotesFictives = {}) =>
  calculerResultats(d, regles(r), f);
const periodes = (d: DonneesResultats, r: Partial<ReglesResultats> = {}, f: NotesFictives = {}): ResultatPeriode[] =>
  calculer(d, r, f).cycles.flatMap((c) => c.annees.flatMap((a) => a.periodes));
const unite = (d: DonneesResultats, code: string, r: Partial<ReglesResultats> = {}, f: NotesFictives = {}): ResultatUnite =>
  periodes(d, r, f)
    .flatMap((p) => p.unites)
    .find((u) => u.code === code)!;

// ---- the catalogue's values -----------------------------------------------------------

describe('the stored values it reads', () => {
  it('knows every session and level the catalogue offers, and the exams still to sit', () => {
    const options = (m: typeof moduleExamensNotes, cle: string) => m.champs.find((c) => c.cle === cle)!.options!;
    expect([...options(moduleExamensNotes, 'session_examen')].sort()).toEqual([...SESSIONS_CONNUES].sort());
    expect(options(moduleExamensNotes, 'statut')).toContain(STATUT_A_COMPOSER);
    for (const niveau of options(moduleUnitesEnseignement, 'semestre_niveau')) expect(lirePeriode(niveau), niveau).not.toBeNull();
  });
});

// ---- semesters ------------------------------------------------------------------------

describe('a semester', () => {
  it.each([
    // marks of 5 units of 6 credits, eliminatory mark, state, credits acquired
    { cas: 'compensation with one unit at 8', notes: [12, 11, 10, 13, 8], elim: null, etat: 'compensee', credits: 30 },
    { cas: 'a unit at 8 above an eliminatory 7', notes: [12, 11, 10, 13, 8], elim: 7, etat: 'compensee', credits: 30 },
    {
      cas: 'a unit at 6 compensated without eliminatory mark',
      notes: [13, 12, 11, 12, 6],
      elim: null,
      etat: 'compensee',
      credits: 30,
    },
    {
      cas: 'a unit at 6 under an eliminatory 7 blocks it',
      notes: [13, 12, 11, 12, 6],
      elim: 7,
      etat: 'non-validee',
      credits: 24,
    },
    { cas: 'an average under 10', notes: [12, 9, 9, 10, 8], elim: null, etat: 'non-validee', credits: 12 },
    { cas: 'every unit validated', notes: [10, 11, 12, 13, 14], elim: null, etat: 'validee', credits: 30 },
  ])('$cas', ({ notes, elim, etat, credits }) => {
    const [p] = periodes(semestre(notes), { noteEliminatoire: elim });
    expect(p!.etat).toBe(etat);
    expect(p!.creditsAcquis).toBe(credits);
    expect(p!.creditsTotal).toBe(30);
    expect(p!.moyenne).toBeCloseTo(notes.reduce((a, b) => a + b, 0) / notes.length, 9);
  });

  it('weighs the semester average by the units’ credits and marks the compensated unit', () => {
    const d: DonneesResultats = {
      unites: [ue('A', 20), ue('B', 10)],
      examens: [note('A', 11), note('B', 8)],
    };
    const [p] = periodes(d);
    // (11 × 20 + 8 × 10) / 30 = 10, where the plain mean would be 9.5
    expect(p!.moyenne).toBeCloseTo(10, 9);
    expect(p!.etat).toBe('compensee');
    expect(p!.unites.map((u) => [u.code, u.etat, u.creditsAcquis])).toEqual([
      ['A', 'validee', 20],
      ['B', 'compensee', 10],
    ]);
  });

  it('with a unit without marks: incomplete, no compensation, the average over the others only', () => {
    const d: DonneesResultats = { unites: [ue('A', 15), ue('B', 15)], examens: [note('A', 16)] };
    const [p] = periodes(d);
    expect(p!.etat).toBe('incomplete');
    expect(p!.moyenne).toBe(16);
    expect(p!.creditsAcquis).toBe(15);
    const b = p!.unites[1]!;
    expect([b.moyenne, b.etat, b.nombreNotes]).toEqual([null, 'sans-note', 0]);
    // its next exam is a final exam of coefficient 1: 10 validates it, 4 the semester
    expect(b.requiseUnite).toEqual({ genre: 'note', valeur: 10 });
    expect(b.requiseSemestre).toEqual({ genre: 'note', valeur: 4 });
  });
});

// ---- unit averages ----------------------------------------------------------------------

describe('a unit’s average', () => {
  const avec = (...examens: ValeursFiche[]): DonneesResultats => ({ unites: [ue('U', 6)], examens });
  it.each([
    { cas: 'weighted by coefficient', examens: [note('U', 14, CC, 1), note('U', 8, SN, 2)], regle: 'remplacer', moyenne: 10 },
    {
      cas: 'a coefficient of 0 leaves the mark out',
      examens: [note('U', 12, CC, 2), note('U', 2, SN, 0)],
      regle: 'remplacer',
      moyenne: 12,
    },
    { cas: 'only coefficients of 0: no average', examens: [note('U', 12, CC, 0)], regle: 'remplacer', moyenne: null },
    { cas: 'marks as text with a comma', examens: [note('U', '12,5', SN, '2')], regle: 'remplacer', moyenne: 12.5 },
    // CC 12, final 6 (first session 9), resit 4
    {
      cas: 'resit "remplacer": a worse resit counts',
      examens: [note('U', 12, CC), note('U', 6), note('U', 4, RAT)],
      regle: 'remplacer',
      moyenne: 8,
    },
    {
      cas: 'resit "meilleure": the first session stays',
      examens: [note('U', 12, CC), note('U', 6), note('U', 4, RAT)],
      regle: 'meilleure',
      moyenne: 9,
    },
    {
      cas: 'resit "remplacer": a better resit counts',
      examens: [note('U', 12, CC), note('U', 6), note('U', 14, RAT)],
      regle: 'remplacer',
      moyenne: 13,
    },
    {
      cas: 'resit "meilleure": a better resit counts',
      examens: [note('U', 12, CC), note('U', 6), note('U', 14, RAT)],
      regle: 'meilleure',
      moyenne: 13,
    },
    {
      cas: 'an exam still to sit holds no mark',
      examens: [note('U', 14, CC), note('U', 0, SN, 3, STATUT_A_COMPOSER)],
      regle: 'remplacer',
      moyenne: 14,
    },
  ] as const)('$cas', ({ examens, regle, moyenne }) => {
    const u = unite(avec(...examens), 'U', { regleRattrapage: regle });
    if (moyenne === null) expect(u.moyenne).toBeNull();
    else expect(u.moyenne).toBeCloseTo(moyenne, 9);
  });
});

// ---- the mark needed ----------------------------------------------------------------------

describe('the mark needed at the next exam', () => {
  it.each([
    // CC 8.5 and final 6: a resit x replacing the final gives (8.5 + x) / 2
    { cas: '11.5', examens: [note('U', 8.5, CC), note('U', 6)], regle: 'remplacer', requise: { genre: 'note', valeur: 11.5 } },
    {
      cas: '11.5 under "meilleure" too',
      examens: [note('U', 8.5, CC), note('U', 6)],
      regle: 'meilleure',
      requise: { genre: 'note', valeur: 11.5 },
    },
    // CC 0 with coefficient 3: (0 + x) / 4 would need 40
    {
      cas: 'impossible above 20',
      examens: [note('U', 0, CC, 3), note('U', 2)],
      regle: 'remplacer',
      requise: { genre: 'impossible' },
    },
    { cas: 'nothing needed once validated', examens: [note('U', 12)], regle: 'remplacer', requise: { genre: 'acquis' } },
    // an exam still to sit with coefficient 3 after a CC of 8: (8 + 3x) / 4 ≥ 10 from 10.67
    {
      cas: 'the exam still to sit, with its coefficient',
      examens: [note('U', 8, CC), note('U', 0, SN, 3, STATUT_A_COMPOSER)],
      regle: 'remplacer',
      requise: { genre: 'note', valeur: 10.67 },
    },
    // a resit already sat: the next one takes its place
    {
      cas: 'a resit sat again',
      examens: [note('U', 5), note('U', 7, RAT)],
      regle: 'remplacer',
      requise: { genre: 'note', valeur: 10 },
    },
  ] as const)('$cas', ({ examens, regle, requise }) => {
    expect(unite({ unites: [ue('U', 6)], examens: [...examens] }, 'U', { regleRattrapage: regle }).requiseUnite).toEqual(requise);
  });

  it('for the semester: the lowest resit that compensates it, below the one that validates the unit', () => {
    // A at 12, B at 6 (15 credits each): B needs 10 for itself, 8 for the semester
    const d: DonneesResultats = { unites: [ue('A', 15), ue('B', 15)], examens: [note('A', 12), note('B', 6)] };
    const b = unite(d, 'B');
    expect(b.requiseUnite).toEqual({ genre: 'note', valeur: 10 });
    expect(b.requiseSemestre).toEqual({ genre: 'note', valeur: 8 });
    // an eliminatory 9 lifts the semester's need to 9
    expect(unite(d, 'B', { noteEliminatoire: 9 }).requiseSemestre).toEqual({ genre: 'note', valeur: 9 });
    // a semester already compensated needs nothing more
    expect(unite(semestre([12, 11, 10, 13, 8]), 'S3-U5').requiseSemestre).toEqual({ genre: 'acquis' });
  });

  it('is impossible for the semester when another unit is eliminatory', () => {
    const d: DonneesResultats = { unites: [ue('A', 15), ue('B', 15)], examens: [note('A', 5), note('B', 6)] };
    expect(unite(d, 'B', { noteEliminatoire: 7 }).requiseSemestre).toEqual({ genre: 'impossible' });
    // without it, B at 15 compensates A at 5
    expect(unite(d, 'B').requiseSemestre).toEqual({ genre: 'note', valeur: 15 });
  });

  describe('out of reach with this exam alone', () => {
    const aComposer = (code: string) => note(code, '', SN, 1, STATUT_A_COMPOSER);
    // A at 8 (stored), B and C still to sit: no mark of one of them alone makes the
    // semester, since the other has none yet; at 20 with the other it can
    const deuxAttendues: DonneesResultats = {
      unites: [ue('A', 10), ue('B', 10), ue('C', 10)],
      examens: [note('A', 8), aComposer('B'), aComposer('C')],
    };
    // the same, but D's stored 3 stays under an eliminatory 5 whatever B and C get
    const eliminee: DonneesResultats = {
      unites: [ue('D', 10), ue('B', 10), ue('C', 10)],
      examens: [note('D', 3), aComposer('B'), aComposer('C')],
    };
    // S3: a CC of 0 (×3) caps A's resit at 5; S4: B still to sit
    const deuxSemestres: DonneesResultats = {
      unites: [ue('A', 30), ue('B', 30, S4)],
      examens: [note('A', 0, CC, 3), note('A', 2), aComposer('B')],
    };
    it.each([
      {
        cas: 'depends on the other exam to sit',
        d: deuxAttendues,
        code: 'B',
        r: {},
        requise: { genre: 'hors-atteinte', dependDe: ['C'] },
      },
      {
        cas: 'a unit with a mark: on both',
        d: deuxAttendues,
        code: 'A',
        r: {},
        requise: { genre: 'hors-atteinte', dependDe: ['B', 'C'] },
      },
      {
        cas: 'impossible when even 20 everywhere fails',
        d: eliminee,
        code: 'B',
        r: { noteEliminatoire: 5 },
        requise: { genre: 'impossible' },
      },
      {
        cas: 'the year’s other semester counts with year compensation',
        d: deuxSemestres,
        code: 'A',
        r: { compensationAnnuelle: true },
        requise: { genre: 'hors-atteinte', dependDe: ['B'] },
      },
      { cas: 'and not without it', d: deuxSemestres, code: 'A', r: {}, requise: { genre: 'impossible' } },
    ] as const)('$cas', ({ d, code, r, requise }) => {
      expect(unite(d, code, r).requiseSemestre).toEqual(requise);
    });

    it('a fictive mark stands for the exam it is typed for, and the wording names what is awaited', () => {
      // C at a fictive 20: B alone now needs (30 − 8 − 20) / 10 × 10 = 2
      expect(unite(deuxAttendues, 'B', {}, { 'ue-C': 20 }).requiseSemestre).toEqual({ genre: 'note', valeur: 2 });
      expect(texteRequise(unite(deuxAttendues, 'A').requiseSemestre)).toBe(
        "Hors d'atteinte avec cette seule épreuve : dépend aussi de B et C",
      );
      expect(texteRequise(unite(eliminee, 'B', { noteEliminatoire: 5 }).requiseSemestre)).toBe('Impossible');
    });
  });

  it('typed as a fictive mark, validates what it was computed for', () => {
    const d: DonneesResultats = { unites: [ue('A', 15), ue('B', 15)], examens: [note('A', 12), note('B', 6)] };
    const avant = unite(d, 'B');
    const requise = avant.requiseSemestre.genre === 'note' ? avant.requiseSemestre.valeur : NaN;
    const juste = periodes(d, {}, { 'ue-B': requise })[0]!;
    const dessous = periodes(d, {}, { 'ue-B': requise - 0.01 })[0]!;
    expect([juste.etat, dessous.etat]).toEqual(['compensee', 'non-validee']);
  });
});

// ---- fictive marks ----------------------------------------------------------------------

describe('fictive marks', () => {
  const d: DonneesResultats = { unites: [ue('A', 15), ue('B', 15)], examens: [note('A', 12), note('B', 6)] };
  it('move the unit and the semester, the stored average kept apart', () => {
    const b = unite(d, 'B', {}, { 'ue-B': 14 });
    expect([b.moyenne, b.moyenneReelle, b.fictive, b.etat]).toEqual([14, 6, 14, 'validee']);
    expect(periodes(d, {}, { 'ue-B': 14 })[0]!.etat).toBe('validee');
  });
  it.each([25, -1, Number.NaN])('a fictive mark of %s is ignored', (fictive) => {
    const b = unite(d, 'B', {}, { 'ue-B': fictive });
    expect([b.moyenne, b.fictive]).toEqual([6, null]);
  });
  it('move the other units’ needed marks', () => {
    const trois: DonneesResultats = {
      unites: [ue('A', 10), ue('B', 10), ue('C', 10)],
      examens: [note('A', 12), note('B', 6), note('C', 9)],
    };
    // C at 9: B needs 30 − 12 − 9 = 9; with a fictive 10 for C, 8; with 15, the semester is already compensated
    expect(unite(trois, 'B').requiseSemestre).toEqual({ genre: 'note', valeur: 9 });
    expect(unite(trois, 'B', {}, { 'ue-C': 10 }).requiseSemestre).toEqual({ genre: 'note', valeur: 8 });
    expect(unite(trois, 'B', {}, { 'ue-C': 15 }).requiseSemestre).toEqual({ genre: 'acquis' });
  });
});

// ---- years and cycles ---------------------------------------------------------------------

describe('compensation between the two semesters of a year', () => {
  // S3: one unit of `c3` credits at m3; S4: one unit of `c4` credits at m4
  const annee = ([c3, m3, c4, m4]: readonly [number, number, number, number]) =>
    joindre(semestre([m3], c3, S3), semestre([m4], c4, S4));
  it.each([
    // weighted (11 × 30 + 8 × 10) / 40 = 10.25, where the plain mean would be 9.5
    {
      cas: 'weighted mean passes',
      args: [30, 11, 10, 8],
      annuelle: true,
      etatS4: 'compensee-annee',
      moyenne: 10.25,
      credits: 40,
    },
    // weighted (13 × 10 + 8.5 × 30) / 40 = 9.625, where the plain mean would be 10.75
    { cas: 'weighted mean fails', args: [10, 13, 30, 8.5], annuelle: true, etatS4: 'non-validee', moyenne: 9.625, credits: 10 },
    { cas: 'off by default', args: [30, 11, 10, 8], annuelle: false, etatS4: 'non-validee', moyenne: 10.25, credits: 30 },
  ] as const)('$cas', ({ args, annuelle, etatS4, moyenne, credits }) => {
    const r = calculer(annee(args), { compensationAnnuelle: annuelle });
    const a = r.cycles[0]!.annees[0]!;
    expect(a.libelle).toBe('Licence 2');
    expect(a.moyenne).toBeCloseTo(moyenne, 9);
    expect(a.periodes.map((p) => p.libelle)).toEqual([S3, S4]);
    expect(a.periodes[1]!.etat).toBe(etatS4);
    expect([a.creditsAcquis, a.creditsTotal]).toEqual([credits, 60]);
  });

  it('is blocked by an eliminatory unit of the other semester', () => {
    const d = joindre(semestre([14, 6], 15, S3), semestre([9], 30, S4));
    // S3 = 10 compensated by itself, S4 = 9: the year (10 × 30 + 9 × 30) / 60 = 9.5 fails…
    expect(periodes(d, { compensationAnnuelle: true })[1]!.etat).toBe('non-validee');
    // …S3 at 14 and 8 with S4 at 9.5 passes, (11 × 30 + 9.5 × 30) / 60 = 10.25, unless 8 is eliminatory
    const e = joindre(semestre([14, 8], 15, S3), semestre([9.5], 30, S4));
    expect(periodes(e, { compensationAnnuelle: true })[1]!.etat).toBe('compensee-annee');
    expect(periodes(e, { compensationAnnuelle: true, noteEliminatoire: 8.5 })[1]!.etat).toBe('non-validee');
  });

  it('needs both semesters: a year with one has no year average and no year compensation', () => {
    const r = calculer(semestre([8], 30, S4), { compensationAnnuelle: true });
    expect(r.cycles[0]!.annees[0]!.moyenne).toBe(8);
    expect(r.cycles[0]!.annees[0]!.periodes[0]!.etat).toBe('non-validee');
  });
});

describe('totals', () => {
  it('count credits by semester, year and cycle (Licence 180, Master 120)', () => {
    const d = joindre(
      semestre([12, 12], 15, 'Licence 1 — S1'),
      semestre([8], 30, 'Licence 1 — S2'),
      semestre([11, 9], 30, 'Master 1'),
    );
    const r = calculer(d);
    expect(r.cycles.map((c) => [c.cycle, c.creditsAcquis, c.creditsTotal])).toEqual([
      ['Licence', 30, 180],
      ['Master', 60, 120],
    ]);
    const master = r.cycles[1]!.annees[0]!.periodes[0]!;
    expect([master.creditsTotal, master.etat]).toEqual([60, 'compensee']);
    expect([r.creditsAcquis, r.creditsTotal]).toEqual([90, 300]);
  });
  it('are zero with no record at all', () => {
    expect(calculer({ unites: [], examens: [] })).toEqual({ cycles: [], creditsAcquis: 0, creditsTotal: 0, aVerifier: [] });
  });
});

// ---- what does not fit -------------------------------------------------------------------

describe('what does not fit', () => {
  it('is listed with its record and never counted', () => {
    const d: DonneesResultats = {
      unites: [ue('U', 6), ue('SANS', 0), ue('VIDE', ''), ue('U', 6), ue('NIV', 6, 'Licence 1 — S4'), ue('', 6)],
      examens: [
        note('U', 12),
        note('INCONNUE', 3),
        note('U', 25),
        note('U', -1),
        note('U', 'abs'),
        note('U', 2, 'Oral'),
        note('U', 2, SN, -2),
        note('SANS', 4),
      ],
    };
    const r = calculer(d);
    expect(r.aVerifier.map((v) => [v.table, v.reference, v.motif])).toEqual([
      ['unites_enseignement', 'SANS', 'ue-sans-credits'],
      ['unites_enseignement', 'VIDE', 'ue-sans-credits'],
      ['unites_enseignement', 'U', 'ue-en-double'],
      ['unites_enseignement', 'NIV', 'niveau-inconnu'],
      ['unites_enseignement', '', 'ue-sans-code'],
      ['examens_notes', 'EXA-' + (numero - 6), 'ue-inconnue'],
      ['examens_notes', 'EXA-' + (numero - 5), 'note-hors-bornes'],
      ['examens_notes', 'EXA-' + (numero - 4), 'note-hors-bornes'],
      ['examens_notes', 'EXA-' + (numero - 3), 'note-illisible'],
      ['examens_notes', 'EXA-' + (numero - 2), 'session-inconnue'],
      ['examens_notes', 'EXA-' + (numero - 1), 'coefficient-illisible'],
    ]);
    expect(r.aVerifier.every((v) => v.id !== '')).toBe(true);
    const u = unite(d, 'U');
    expect([u.moyenne, u.nombreNotes]).toEqual([12, 1]);
    expect(r.cycles.flatMap((c) => c.annees.flatMap((a) => a.periodes.flatMap((p) => p.unites.map((x) => x.code))))).toEqual([
      'U',
    ]);
  });
});

describe('texts that name Object’s own members', () => {
  it.each(CLES_HOSTILES)('a session "%s" is an unknown session, listed to check, the unit’s other marks counted', (cle) => {
    const d: DonneesResultats = { unites: [ue('U', 6)], examens: [note('U', 12), note('U', 4, cle)] };
    const r = calculer(d);
    expect(r.aVerifier.map((v) => v.motif)).toEqual(['session-inconnue']);
    expect([unite(d, 'U').moyenne, unite(d, 'U').nombreNotes]).toEqual([12, 1]);
  });

  it.each(CLES_HOSTILES)(
    'a unit whose id, code and status are "%s" counts like any other, fictive marks by own id only',
    (cle) => {
      const d: DonneesResultats = {
        unites: [{ ...ue(cle, 6), id: cle }, ue('B', 6)],
        examens: [note(cle, 8, SN, 1, cle), note('B', 12, SN, 1, cle)],
      };
      const u = unite(d, cle);
      expect([u.id, u.moyenne, u.fictive, u.etat]).toEqual([cle, 8, null, 'compensee']);
      // no fictive mark is typed for it: an inherited member of the fictive marks is none
      expect(unite(d, cle, {}, { 'ue-B': 14 }).fictive).toBeNull();
      // a fictive mark typed for it moves it, even under the name "__proto__"
      const fictives = Object.fromEntries([[cle, 11]]) as NotesFictives;
      expect([unite(d, cle, {}, fictives).moyenne, unite(d, cle, {}, fictives).etat]).toEqual([11, 'validee']);
    },
  );
});

describe('records read once', () => {
  it('give at each keystroke what a computation from scratch gives', () => {
    const d = joindre(semestre([12, 6, 9], 10, S3), semestre([8, 11], 15, S4), semestre([9, 12], 30, 'Master 1'));
    const lues = lireDonneesResultats(d);
    // fictive marks typed, changed, cleared, in one year then another, and the rules changed between
    const suite: [Partial<ReglesResultats>, NotesFictives][] = [
      [{}, {}],
      [{}, { 'ue-S3-U2': 14 }],
      [{}, { 'ue-S3-U2': 1 }],
      [{ compensationAnnuelle: true }, { 'ue-S3-U2': 1 }],
      [{ compensationAnnuelle: true }, { 'ue-S3-U2': 1, 'ue-r 1-U1': 20 }],
      [{}, {}],
      [{ regleRattrapage: 'meilleure', noteEliminatoire: 8.5 }, { 'ue-S4-U1': 10 }],
    ];
    for (const [r, f] of suite) expect(resultatsDepuis(lues, regles(r), f)).toEqual(calculer(d, r, f));
  });
});
