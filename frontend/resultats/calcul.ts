// The LMD results of a student, from the teaching units and the exam marks as stored:
// unit averages, semester and year compensation, credits, and the lowest mark that the
// unit's next exam needs. Pure: the records, the rules and the fictive marks come in, the
// figures go out; nothing here reads or writes a store.
//
// A unit's marks fall in three groups: the first session's continuous assessment and
// defences ("autres"), its final exam ("normale") and the resit ("rattrapage"). The first
// session's average weighs the first two groups by coefficient; a resit mark takes the
// final exam's place (rule "remplacer"), or the better of the two averages counts
// ("meilleure"). A coefficient of 0 leaves a mark out. An exam still to sit (decision "À
// composer") holds no mark yet: it is the unit's next exam, the one the needed mark and a
// fictive mark stand for.
//
// Averages are compared with a tolerance of 1e-9, so that 9.999999999 from a division is
// read as the 10 it stands for.

import type { ValeursFiche } from '../core/catalogue';
import { enTexte } from '../core/catalogue/presentation';
import { membrePropre } from '../core/objet';
import type { ReglesResultats } from './regles';

// ---- the stored values this module reads --------------------------------------------

export const TABLE_UNITES = 'unites_enseignement';
export const TABLE_EXAMENS = 'examens_notes';

// keyed by a stored text: a Map, so that a session named "constructor" is just unknown
const SESSIONS: ReadonlyMap<string, Categorie> = new Map([
  ['Contrôle continu (CC)', 'autres'],
  ['Session normale', 'normale'],
  ['Session de rattrapage', 'rattrapage'],
  ['Soutenance / Mémoire', 'autres'],
]);
export const SESSIONS_CONNUES = [...SESSIONS.keys()];
export const STATUT_A_COMPOSER = 'À composer';

// "Licence 2 — S3" is one semester of 30 credits; "Master 1" a whole year of 60, since the
// catalogue does not split a Master year into semesters.
const NIVEAU = /^(Licence|Master) (\d)(?: — S(\d+))?$/;
export const CREDITS_SEMESTRE = 30;
export const CREDITS_ANNEE = 60;
export const CREDITS_CYCLE: Readonly<Record<Cycle, number>> = { Licence: 180, Master: 120 };
const TOLERANCE = 1e-9;

// ---- what comes out ----------------------------------------------------------------

export type Cycle = 'Licence' | 'Master';
export type Categorie = 'autres' | 'normale' | 'rattrapage';

/**
 * What the next exam needs. "hors-atteinte" (a semester's only): no mark of this exam
 * alone acquires the semester, but it can be acquired with the exams still to come in
 * the units `dependDe` (by code); "impossible": not even then.
 */
export type NoteRequise =
  | { genre: 'acquis' }
  | { genre: 'impossible' }
  | { genre: 'hors-atteinte'; dependDe: string[] }
  | { genre: 'note'; valeur: number };

export type EtatUnite = 'validee' | 'compensee' | 'non-validee' | 'sans-note';
export type EtatPeriode = 'validee' | 'compensee' | 'compensee-annee' | 'non-validee' | 'incomplete';

/** The exam a unit's needed mark and fictive mark stand for. */
export interface ProchaineEpreuve {
  categorie: Categorie;
  coefficient: number;
  /** It takes the place of the resit marks already there (a resit sat again). */
  remplace: boolean;
}

export interface ResultatUnite {
  id: string;
  code: string;
  intitule: string;
  credits: number;
  /** With the fictive mark when one is typed. */
  moyenne: number | null;
  /** From the stored marks alone. */
  moyenneReelle: number | null;
  nombreNotes: number;
  fictive: number | null;
  prochaine: ProchaineEpreuve;
  etat: EtatUnite;
  /** Its average is below the eliminatory mark. */
  eliminatoire: boolean;
  creditsAcquis: number;
  /** The lowest next mark that validates the unit. */
  requiseUnite: NoteRequise;
  /** The lowest next mark that validates its semester (compensation included). */
  requiseSemestre: NoteRequise;
}

export interface ResultatPeriode {
  libelle: string;
  cycle: Cycle;
  annee: string;
  unites: ResultatUnite[];
  moyenne: number | null;
  creditsAcquis: number;
  creditsTotal: number;
  etat: EtatPeriode;
}

export interface ResultatAnnee {
  libelle: string;
  cycle: Cycle;
  periodes: ResultatPeriode[];
  /** Weighted by the semesters' credits; only when every semester has an average. */
  moyenne: number | null;
  creditsAcquis: number;
  creditsTotal: number;
}

export interface ResultatCycle {
  cycle: Cycle;
  annees: ResultatAnnee[];
  creditsAcquis: number;
  creditsTotal: number;
}

export type MotifVerification =
  | 'ue-inconnue'
  | 'ue-sans-credits'
  | 'ue-sans-code'
  | 'ue-en-double'
  | 'niveau-inconnu'
  | 'note-hors-bornes'
  | 'note-illisible'
  | 'coefficient-illisible'
  | 'session-inconnue';

export interface AVerifier {
  table: string;
  id: string;
  reference: string;
  motif: MotifVerification;
}

export interface Resultats {
  cycles: ResultatCycle[];
  creditsAcquis: number;
  creditsTotal: number;
  aVerifier: AVerifier[];
}

export interface DonneesResultats {
  unites: readonly ValeursFiche[];
  examens: readonly ValeursFiche[];
}

/** Fictive marks by unit record id (own members only: an id may be any text): typed on the results screen, never stored. */
export type NotesFictives = Readonly<Record<string, number>>;

// ---- reading the records -----------------------------------------------------------

/** A number, or numeric text ("12,5" too); null for anything else. */
export function lireNombre(valeur: unknown): number | null {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : null;
  if (typeof valeur !== 'string' || valeur.trim() === '') return null;
  const n = Number(valeur.trim().replace(',', '.'));
  return Number.isFinite(n) ? n : null;
}

/** A unit code as an exam is matched to its unit: trimmed, in capitals. */
export const cleCode = (valeur: unknown) => enTexte(valeur).trim().toUpperCase();
const estNote = (n: number | null): n is number => n !== null && n >= 0 && n <= 20;

interface Somme {
  s: number;
  c: number;
}
type NotesUnite = Readonly<Record<Categorie, Somme>>;

const VIDE: NotesUnite = { autres: { s: 0, c: 0 }, normale: { s: 0, c: 0 }, rattrapage: { s: 0, c: 0 } };

/** The unit's average from its groups of marks; null when no mark counts. */
function moyenneNotes(n: NotesUnite, regle: Regle): number | null {
  return moyenneSommes(n.autres.s, n.autres.c, n.normale.s, n.normale.c, n.rattrapage.s, n.rattrapage.c, regle);
}

type Regle = ReglesResultats['regleRattrapage'];

// Plain numbers rather than groups: the needed marks evaluate it a few hundred times a keystroke.
function moyenneSommes(as: number, ac: number, ns: number, nc: number, rs: number, rc: number, regle: Regle): number | null {
  const c1 = ac + nc;
  const premiere = c1 > 0 ? (as + ns) / c1 : null;
  if (rc === 0) return premiere;
  const apresRattrapage = (as + rs) / (ac + rc);
  return regle === 'meilleure' && premiere !== null ? Math.max(premiere, apresRattrapage) : apresRattrapage;
}

/** The unit's average with the next exam's mark x in place. */
function moyenneAvecNote(n: NotesUnite, p: ProchaineEpreuve, x: number, regle: Regle): number | null {
  const { autres: a, normale: o, rattrapage: r } = n;
  const xs = x * p.coefficient;
  const xc = p.coefficient;
  if (p.remplace) return moyenneSommes(a.s, a.c, o.s, o.c, xs, xc, regle);
  if (p.categorie === 'autres') return moyenneSommes(a.s + xs, a.c + xc, o.s, o.c, r.s, r.c, regle);
  if (p.categorie === 'normale') return moyenneSommes(a.s, a.c, o.s + xs, o.c + xc, r.s, r.c, regle);
  return moyenneSommes(a.s, a.c, o.s, o.c, r.s + xs, r.c + xc, regle);
}

function ajouter(n: NotesUnite, categorie: Categorie, note: number, coefficient: number): NotesUnite {
  const g = n[categorie];
  return { ...n, [categorie]: { s: g.s + note * coefficient, c: g.c + coefficient } };
}

/**
 * The unit's next exam: one still to sit, else the resit sat again (taking the place of
 * its marks), else the resit of the final exam with its weight, else a final exam of
 * coefficient 1.
 */
function prochaineEpreuve(n: NotesUnite, enAttente: Omit<ProchaineEpreuve, 'remplace'> | undefined): ProchaineEpreuve {
  if (enAttente) return { ...enAttente, remplace: false };
  if (n.rattrapage.c > 0) return { categorie: 'rattrapage', coefficient: n.rattrapage.c, remplace: true };
  if (n.normale.c > 0) return { categorie: 'rattrapage', coefficient: n.normale.c, remplace: false };
  return { categorie: 'normale', coefficient: 1, remplace: false };
}

const atteint = (moyenne: number | null, seuil: number) => moyenne !== null && moyenne >= seuil - TOLERANCE;

/** The lowest mark in hundredths from 0 to 20 that meets a condition growing with the mark. */
function plusPetiteNote(condition: (note: number) => boolean): NoteRequise {
  if (!condition(20)) return { genre: 'impossible' };
  if (condition(0)) return { genre: 'note', valeur: 0 };
  let bas = 0;
  let haut = 2000;
  while (haut - bas > 1) {
    const milieu = (bas + haut) >> 1;
    if (condition(milieu / 100)) haut = milieu;
    else bas = milieu;
  }
  return { genre: 'note', valeur: haut / 100 };
}

// ---- grouping ----------------------------------------------------------------------

export interface UniteLue {
  id: string;
  code: string;
  intitule: string;
  credits: number;
  periode: Periode;
  notes: NotesUnite;
  nombreNotes: number;
  enAttente?: Omit<ProchaineEpreuve, 'remplace'>;
}

interface Periode {
  libelle: string;
  cycle: Cycle;
  annee: string;
  ordre: number;
  total: number;
}

export function lirePeriode(niveau: string): Periode | null {
  const m = NIVEAU.exec(niveau);
  if (!m) return null;
  const cycle = m[1] as Cycle;
  const annee = Number(m[2]);
  const semestre = m[3] ? Number(m[3]) : null;
  if (cycle === 'Licence' && (annee < 1 || annee > 3 || semestre === null || Math.ceil(semestre / 2) !== annee)) return null;
  if (cycle === 'Master' && (annee < 1 || annee > 2 || semestre !== null)) return null;
  return {
    libelle: niveau,
    cycle,
    annee: `${cycle} ${annee}`,
    ordre: (cycle === 'Licence' ? 0 : 100) + annee * 10 + (semestre ?? 0),
    total: semestre === null ? CREDITS_ANNEE : CREDITS_SEMESTRE,
  };
}

/** The records read once (a fictive keystroke does not read them again). */
export interface DonneesLues {
  /** By year (a Licence year's two semesters together, a Master year alone), in order. */
  annees: readonly (readonly UniteLue[])[];
  aVerifier: readonly AVerifier[];
}

/** The units that count with their marks in groups, and the records that do not fit. */
export function lireDonneesResultats(donnees: DonneesResultats): DonneesLues {
  const aVerifier: AVerifier[] = [];
  const unites = new Map<string, UniteLue>();
  const codesConnus = new Set<string>();
  for (const fiche of donnees.unites) {
    const id = enTexte(fiche.id);
    const code = enTexte(fiche.code_ue).trim();
    const cle = cleCode(code);
    const signaler = (motif: MotifVerification) => aVerifier.push({ table: TABLE_UNITES, id, reference: code, motif });
    if (cle === '') {
      signaler('ue-sans-code');
      continue;
    }
    if (codesConnus.has(cle)) {
      signaler('ue-en-double');
      continue;
    }
    codesConnus.add(cle);
    const niveau = enTexte(fiche.semestre_niveau).trim();
    const credits = lireNombre(fiche.credits_ects);
    const periode = lirePeriode(niveau);
    if (!periode) signaler('niveau-inconnu');
    else if (credits === null || credits <= 0) signaler('ue-sans-credits');
    else
      unites.set(cle, { id, code, intitule: enTexte(fiche.intitule_ue).trim(), credits, periode, notes: VIDE, nombreNotes: 0 });
  }

  for (const fiche of donnees.examens) {
    const id = enTexte(fiche.id);
    const signaler = (motif: MotifVerification) =>
      aVerifier.push({ table: TABLE_EXAMENS, id, reference: enTexte(fiche.code_examen).trim(), motif });
    const cle = cleCode(fiche.code_ue);
    const categorie = SESSIONS.get(enTexte(fiche.session_examen).trim());
    const note = lireNombre(fiche.note_obtenue);
    const coefficient = lireNombre(fiche.coefficient);
    const aComposer = enTexte(fiche.statut).trim() === STATUT_A_COMPOSER;
    if (!codesConnus.has(cle)) signaler('ue-inconnue');
    else if (!categorie) signaler('session-inconnue');
    else if (coefficient === null || coefficient < 0) signaler('coefficient-illisible');
    else if (aComposer) {
      // a unit left out for want of credits is listed once, not with each exam
      const unite = unites.get(cle);
      if (unite && !unite.enAttente && coefficient > 0) unite.enAttente = { categorie, coefficient };
    } else if (note === null) signaler('note-illisible');
    else if (!estNote(note)) signaler('note-hors-bornes');
    else {
      const unite = unites.get(cle);
      if (unite && coefficient > 0) {
        unite.notes = ajouter(unite.notes, categorie, note, coefficient);
        unite.nombreNotes++;
      }
    }
  }
  // in the order the results show them: by semester, then by code
  const ordre = (a: UniteLue, b: UniteLue) => a.periode.ordre - b.periode.ordre || a.code.localeCompare(b.code, 'fr');
  const annees = new Map<string, UniteLue[]>();
  for (const u of [...unites.values()].sort(ordre)) annees.set(u.periode.annee, [...(annees.get(u.periode.annee) ?? []), u]);
  return { annees: [...annees.values()], aVerifier };
}

// ---- a period's figures, with or without one of its units ---------------------------

interface Bilan {
  credits: number;
  /** Σ credits × average over the units that have one. */
  pondere: number;
  sansMoyenne: number;
  sousEliminatoire: number;
  nonValidees: number;
}

const BILAN_VIDE: Readonly<Bilan> = { credits: 0, pondere: 0, sansMoyenne: 0, sousEliminatoire: 0, nonValidees: 0 };

// Each has a form that writes into a given object, which the needed marks' searches reuse.
function ecrireBilanUnite(cible: Bilan, credits: number, moyenne: number | null, regles: ReglesResultats): Bilan {
  const elim = regles.noteEliminatoire;
  cible.credits = credits;
  cible.pondere = moyenne === null ? 0 : credits * moyenne;
  cible.sansMoyenne = moyenne === null ? 1 : 0;
  cible.sousEliminatoire = elim !== null && moyenne !== null && !atteint(moyenne, elim) ? 1 : 0;
  cible.nonValidees = atteint(moyenne, regles.noteValidation) ? 0 : 1;
  return cible;
}
const bilanUnite = (credits: number, moyenne: number | null, regles: ReglesResultats) =>
  ecrireBilanUnite({ ...BILAN_VIDE }, credits, moyenne, regles);

function combinerDans(cible: Bilan, a: Bilan, b: Bilan, signe: 1 | -1 = 1): Bilan {
  cible.credits = a.credits + signe * b.credits;
  cible.pondere = a.pondere + signe * b.pondere;
  cible.sansMoyenne = a.sansMoyenne + signe * b.sansMoyenne;
  cible.sousEliminatoire = a.sousEliminatoire + signe * b.sousEliminatoire;
  cible.nonValidees = a.nonValidees + signe * b.nonValidees;
  return cible;
}
const combiner = (a: Bilan, b: Bilan, signe: 1 | -1 = 1) => combinerDans({ ...BILAN_VIDE }, a, b, signe);

const moyenneBilan = (b: Bilan) => (b.credits > 0 && b.sansMoyenne === 0 ? b.pondere / b.credits : null);

/** Acquired by compensation: every unit has an average, none under the eliminatory mark, and the weighted average passes. */
const compense = (b: Bilan, regles: ReglesResultats) =>
  b.sansMoyenne === 0 && b.sousEliminatoire === 0 && atteint(moyenneBilan(b), regles.noteValidation);

// ---- the whole computation -----------------------------------------------------------

interface UniteCalculee {
  lue: UniteLue;
  prochaine: ProchaineEpreuve;
  fictive: number | null;
  moyenneReelle: number | null;
  moyenne: number | null;
  bilan: Bilan;
}

export function calculerResultats(donnees: DonneesResultats, regles: ReglesResultats, fictives: NotesFictives = {}): Resultats {
  return resultatsDepuis(lireDonneesResultats(donnees), regles, fictives);
}

// A year's figures depend on its own units only: a fictive keystroke computes that year
// again and takes the others' from the last call with the same rules and fictive marks.
const dernierCalcul = new WeakMap<readonly UniteLue[], { cle: string; periodes: ResultatPeriode[] }>();

/** The results of records already read, with these rules and fictive marks (treat them as read-only). */
export function resultatsDepuis(donnees: DonneesLues, regles: ReglesResultats, fictives: NotesFictives = {}): Resultats {
  const texteRegles = JSON.stringify(regles);
  const periodes = donnees.annees.flatMap((unites) => {
    const cle = texteRegles + unites.map((u) => (Object.hasOwn(fictives, u.id) ? `|${u.id}=${fictives[u.id]}` : '')).join('');
    const dernier = dernierCalcul.get(unites);
    if (dernier?.cle === cle) return dernier.periodes;
    const calculees = periodesAnnee(unites, regles, fictives);
    dernierCalcul.set(unites, { cle, periodes: calculees });
    return calculees;
  });
  const cycles = regrouperCycles(periodes);
  return {
    cycles,
    creditsAcquis: cycles.reduce((s, c) => s + c.creditsAcquis, 0),
    creditsTotal: cycles.reduce((s, c) => s + c.creditsTotal, 0),
    aVerifier: [...donnees.aVerifier],
  };
}

/** The semesters of one year. */
function periodesAnnee(lues: readonly UniteLue[], regles: ReglesResultats, fictives: NotesFictives): ResultatPeriode[] {
  const parPeriode = new Map<string, { periode: Periode; unites: UniteCalculee[] }>();
  for (const lue of lues) {
    const { periode } = lue;
    const prochaine = prochaineEpreuve(lue.notes, lue.enAttente);
    const brute = membrePropre(fictives, lue.id);
    const fictive = estNote(brute ?? null) ? brute! : null;
    const moyenneReelle = moyenneNotes(lue.notes, regles.regleRattrapage);
    const moyenne = fictive === null ? moyenneReelle : moyenneAvecNote(lue.notes, prochaine, fictive, regles.regleRattrapage);
    const calculee = { lue, prochaine, fictive, moyenneReelle, moyenne, bilan: bilanUnite(lue.credits, moyenne, regles) };
    const groupe = parPeriode.get(periode.libelle) ?? { periode, unites: [] };
    groupe.unites.push(calculee);
    parPeriode.set(periode.libelle, groupe);
  }
  // the units come sorted by semester and code
  const groupes = [...parPeriode.values()];

  const bilans = new Map(groupes.map((g) => [g.periode.libelle, g.unites.reduce((b, u) => combiner(b, u.bilan), BILAN_VIDE)]));
  // Year compensation pairs the two semesters of a Licence year, when both are there.
  const bilanAnnee = new Map<string, Bilan>();
  const semestresAnnee = new Map<string, number>();
  for (const g of groupes) {
    if (g.periode.total !== CREDITS_SEMESTRE) continue;
    bilanAnnee.set(g.periode.annee, combiner(bilanAnnee.get(g.periode.annee) ?? BILAN_VIDE, bilans.get(g.periode.libelle)!));
    semestresAnnee.set(g.periode.annee, (semestresAnnee.get(g.periode.annee) ?? 0) + 1);
  }
  const anneeComplete = (annee: string) => regles.compensationAnnuelle && semestresAnnee.get(annee) === 2;

  /** How a period stands, given its units' figures and its year's. */
  function etatPeriode(bilan: Bilan, annee: Bilan | undefined): EtatPeriode {
    if (bilan.nonValidees === 0) return 'validee';
    if (compense(bilan, regles)) return 'compensee';
    if (annee && compense(annee, regles)) return 'compensee-annee';
    return bilan.sansMoyenne > 0 ? 'incomplete' : 'non-validee';
  }
  const acquise = (e: EtatPeriode) => e === 'validee' || e === 'compensee' || e === 'compensee-annee';

  // A unit whose mark is still to come: an exam to sit, or no mark yet (a fictive mark
  // stands for it, so a unit that has one is not waiting).
  const enAttente = (u: UniteCalculee) => u.fictive === null && (u.lue.enAttente !== undefined || u.moyenneReelle === null);

  /**
   * When the next exam of `u` alone cannot acquire its period: whether it can with `u` and
   * every other unit still waiting for a mark (in the period, and in the year when the
   * year compensates) at 20, the best each can do.
   */
  function avecLesAutres(u: UniteCalculee, bilan: Bilan, annee: Bilan | undefined): NoteRequise {
    const libelle = u.lue.periode.libelle;
    const autres = groupes
      .flatMap((g) => (g.periode.libelle === libelle || annee ? g.unites : []))
      .filter((v) => v !== u && enAttente(v));
    if (autres.length === 0) return { genre: 'impossible' };
    let periode = bilan;
    let an = annee;
    for (const v of [u, ...autres]) {
      const meilleure = bilanUnite(v.lue.credits, moyenneAvecNote(v.lue.notes, v.prochaine, 20, regles.regleRattrapage), regles);
      const ecart = combiner(meilleure, v.bilan, -1);
      if (v.lue.periode.libelle === libelle) periode = combiner(periode, ecart);
      if (an) an = combiner(an, ecart);
    }
    return acquise(etatPeriode(periode, an))
      ? { genre: 'hors-atteinte', dependDe: autres.map((v) => v.lue.code) }
      : { genre: 'impossible' };
  }

  const periodes: ResultatPeriode[] = groupes.map(({ periode, unites }) => {
    const bilan = bilans.get(periode.libelle)!;
    const annee = anneeComplete(periode.annee) ? bilanAnnee.get(periode.annee) : undefined;
    const etat = etatPeriode(bilan, annee);
    const resultatsUnites = unites.map((u): ResultatUnite => {
      const validee = atteint(u.moyenne, regles.noteValidation);
      const etatUnite: EtatUnite = validee
        ? 'validee'
        : acquise(etat)
          ? 'compensee'
          : u.moyenne === null
            ? 'sans-note'
            : 'non-validee';
      let requiseUnite: NoteRequise = { genre: 'acquis' };
      let requiseSemestre: NoteRequise = { genre: 'acquis' };
      if (!validee) {
        // the unit's next mark x, the other units as they stand (their fictive marks included)
        const sansElle = combiner(bilan, u.bilan, -1);
        const anneeSansElle = annee ? combiner(annee, u.bilan, -1) : undefined;
        const moyenneAvec = (x: number) => moyenneAvecNote(u.lue.notes, u.prochaine, x, regles.regleRattrapage);
        const [elle, periodeAvec, anneeAvec] = [{ ...BILAN_VIDE }, { ...BILAN_VIDE }, { ...BILAN_VIDE }];
        const etatAvec = (m: number | null) => {
          ecrireBilanUnite(elle, u.lue.credits, m, regles);
          return etatPeriode(
            combinerDans(periodeAvec, sansElle, elle),
            anneeSansElle && combinerDans(anneeAvec, anneeSansElle, elle),
          );
        };
        requiseUnite = plusPetiteNote((x) => atteint(moyenneAvec(x), regles.noteValidation));
        requiseSemestre = acquise(etatAvec(u.moyenneReelle))
          ? { genre: 'acquis' }
          : plusPetiteNote((x) => acquise(etatAvec(moyenneAvec(x))));
        if (requiseSemestre.genre === 'impossible') requiseSemestre = avecLesAutres(u, bilan, annee);
      }
      return {
        id: u.lue.id,
        code: u.lue.code,
        intitule: u.lue.intitule,
        credits: u.lue.credits,
        moyenne: u.moyenne,
        moyenneReelle: u.moyenneReelle,
        nombreNotes: u.lue.nombreNotes,
        fictive: u.fictive,
        prochaine: u.prochaine,
        etat: etatUnite,
        eliminatoire: u.bilan.sousEliminatoire > 0,
        creditsAcquis: validee || acquise(etat) ? u.lue.credits : 0,
        requiseUnite,
        requiseSemestre,
      };
    });
    return {
      libelle: periode.libelle,
      cycle: periode.cycle,
      annee: periode.annee,
      unites: resultatsUnites,
      moyenne: moyennePartielle(bilan, unites),
      creditsAcquis: resultatsUnites.reduce((s, u) => s + u.creditsAcquis, 0),
      creditsTotal: periode.total,
      etat,
    };
  });

  return periodes;
}

/** The semester's average shows as soon as one unit has one, over the units that do. */
function moyennePartielle(bilan: Bilan, unites: readonly UniteCalculee[]): number | null {
  const credits = unites.reduce((s, u) => s + (u.moyenne === null ? 0 : u.lue.credits), 0);
  return credits > 0 ? bilan.pondere / credits : null;
}

function regrouperCycles(periodes: readonly ResultatPeriode[]): ResultatCycle[] {
  const cycles: ResultatCycle[] = [];
  for (const p of periodes) {
    let cycle = cycles.find((c) => c.cycle === p.cycle);
    if (!cycle) {
      cycle = { cycle: p.cycle, annees: [], creditsAcquis: 0, creditsTotal: CREDITS_CYCLE[p.cycle] };
      cycles.push(cycle);
    }
    let annee = cycle.annees.find((a) => a.libelle === p.annee);
    if (!annee) {
      annee = { libelle: p.annee, cycle: p.cycle, periodes: [], moyenne: null, creditsAcquis: 0, creditsTotal: CREDITS_ANNEE };
      cycle.annees.push(annee);
    }
    annee.periodes.push(p);
    annee.creditsAcquis += p.creditsAcquis;
    cycle.creditsAcquis += p.creditsAcquis;
  }
  for (const annee of cycles.flatMap((c) => c.annees)) annee.moyenne = moyenneAnnee(annee.periodes);
  return cycles;
}

/** Weighted by each semester's credits (not the plain mean of the two). */
function moyenneAnnee(periodes: readonly ResultatPeriode[]): number | null {
  let pondere = 0;
  let credits = 0;
  for (const p of periodes) {
    if (p.moyenne === null || p.unites.some((u) => u.moyenne === null)) return null;
    const c = p.unites.reduce((s, u) => s + u.credits, 0);
    pondere += p.moyenne * c;
    credits += c;
  }
  return credits > 0 ? pondere / credits : null;
}
