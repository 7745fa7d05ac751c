// From a calendar file's occurrences to timetable records. The occurrences are grouped by
// course (the event's title), the student ties each course to one of their teaching units
// or leaves it out, and every occurrence kept becomes a session of the timetable module.
//
// Each session made this way carries the key of the occurrence it came from (the event's
// UID and which occurrence), kept in the hidden field `calendrier_uid`: importing the same
// file again, or a newer copy of the same timetable, updates those sessions (a class moved,
// a room changed) instead of adding them a second time. What the student set since (the
// session's reference, its progress) is kept.

import type { ValeursFiche } from '../catalogue';
import { modulePlanningDevoirs } from '../catalogue/planning-devoirs';
import { enTexte, normaliser } from '../catalogue/presentation';
import { enregistrerFichesLot, LigneInvalide, type OptionsLot } from '../fiches-lot';
import { lireHeure } from '../heures';
import type { EvenementLu } from './lecture';

export const TABLE_PLANNING = modulePlanningDevoirs.table;
/** The hidden field that ties a session to the calendar occurrence it was made from. */
export const CLE_CALENDRIER = 'calendrier_uid';

export const TYPES_ACTIVITE = {
  td: 'Travaux dirigés (TD)',
  tp: 'Travaux pratiques (TP)',
  cm: 'Cours magistral (CM)',
} as const;
const STATUT_NOUVELLE = 'À faire';

export const textesImportIcs = {
  sansTitre: '(Sans titre)',
  echec: (raison: string) =>
    `L'import de l'emploi du temps a échoué : aucune séance n'a été enregistrée.${raison ? ` (${raison})` : ''}`,
} as const;

/** The occurrences of one course, and the teaching unit its name points to, if any. */
export interface GroupeCours {
  nom: string;
  evenements: readonly EvenementLu[];
  nombre: number;
  /** The code of the unit whose code or title the course's name holds; null when none does. */
  ueSuggeree: string | null;
}

const texte = (v: unknown) => (typeof v === 'string' ? v.trim() : '');
// Letters and digits only: "UE L2 301" and "UE-L2-301" are the same code.
const compact = (t: string) => normaliser(t).replace(/[^a-z0-9]/g, '');
// Words separated by single spaces, for titles inside a name.
const mots = (t: string) =>
  ` ${normaliser(t)
    .replace(/[^a-z0-9]+/g, ' ')
    .trim()} `;

interface Unite {
  code: string;
  codeCompact: string;
  titre: string;
}

/** The unit a course's name names: by its code first, else by its title; the longest match wins. */
function uniteNommee(nom: string, unites: readonly Unite[]): string | null {
  const nomCompact = compact(nom);
  const nomMots = mots(nom);
  let meilleure: { code: string; longueur: number } | null = null;
  let parCode = false;
  for (const u of unites) {
    if (u.codeCompact !== '' && nomCompact.includes(u.codeCompact)) {
      if (!parCode || u.codeCompact.length > meilleure!.longueur) meilleure = { code: u.code, longueur: u.codeCompact.length };
      parCode = true;
    } else if (!parCode && u.titre.trim() !== '' && nomMots.includes(u.titre)) {
      if (!meilleure || u.titre.length > meilleure.longueur) meilleure = { code: u.code, longueur: u.titre.length };
    }
  }
  return meilleure?.code ?? null;
}

/** The occurrences by course name (the title, trimmed), in name order, each with its suggested unit. */
export function grouperParCours(evenements: readonly EvenementLu[], unites: readonly ValeursFiche[]): GroupeCours[] {
  const parNom = new Map<string, EvenementLu[]>();
  for (const e of evenements) {
    const nom = e.resume.trim() || textesImportIcs.sansTitre;
    const liste = parNom.get(nom);
    if (liste) liste.push(e);
    else parNom.set(nom, [e]);
  }
  const connues: Unite[] = unites
    .map((u) => ({ code: texte(u.code_ue), codeCompact: compact(texte(u.code_ue)), titre: mots(texte(u.intitule_ue)) }))
    .filter((u) => u.code !== '');
  return [...parNom]
    .sort(([a], [b]) => a.localeCompare(b, 'fr'))
    .map(([nom, liste]) => ({ nom, evenements: liste, nombre: liste.length, ueSuggeree: uniteNommee(nom, connues) }));
}

// ---- the plan -----------------------------------------------------------------------------

/** For each course name, the unit chosen, or null to leave the course out. */
export type ChoixCours = ReadonlyMap<string, string | null>;

export interface PlanImport {
  creations: ValeursFiche[];
  /** Stored sessions an earlier import made, with their id and their new values. */
  miseAJour: ValeursFiche[];
}

export const nombreSeances = (plan: PlanImport) => plan.creations.length + plan.miseAJour.length;

// "TD 3", "td-2", "Travaux dirigés": a tutorial; "TP": a practical; anything else a lecture.
const seul = (abreviation: string) => new RegExp(`(^|[^a-z])${abreviation}([^a-z]|$)`);
const TD = seul('td');
const TP = seul('tp');

/** The kind of session a course's name says. */
export function typeActivite(nom: string): string {
  const n = normaliser(nom);
  if (TD.test(n) || n.includes('travaux diriges')) return TYPES_ACTIVITE.td;
  if (TP.test(n) || n.includes('travaux pratiques')) return TYPES_ACTIVITE.tp;
  return TYPES_ACTIVITE.cm;
}

/** Whole hours between two HH:MM times, at least one (and one when there is no end). */
function heuresPrevues(debut: string, fin: string): number {
  const d = lireHeure(debut);
  const f = lireHeure(fin);
  if (!d.valide || !f.valide || f.minutes <= d.minutes) return 1;
  return Math.max(1, Math.round((f.minutes - d.minutes) / 60));
}

const cleDe = (e: EvenementLu) => `${e.uid}|${e.occurrence}`;

/** The reference of new sessions: the module's own reference, then the rank ("PLA-2026-4821-07"). */
function generateurCodes(): () => string {
  const auto = modulePlanningDevoirs.champs.find((c) => c.cle === 'code_seance')?.auto;
  const base = auto ? auto() : 'PLA';
  let rang = 0;
  return () => `${base}-${String(++rang).padStart(2, '0')}`;
}

/**
 * The sessions to write: every occurrence of every course given a unit, as a new session,
 * or as an update of the session an earlier import made of the same occurrence (found
 * among `existants` by its key). An update keeps the session's reference and progress.
 */
export function planImport(
  groupes: readonly GroupeCours[],
  choix: ChoixCours,
  existants: readonly ValeursFiche[],
  codeSuivant: () => string = generateurCodes(),
): PlanImport {
  const parCle = new Map<string, ValeursFiche>();
  for (const f of existants) {
    const cle = f[CLE_CALENDRIER];
    if (typeof cle === 'string' && typeof f.id === 'string' && !parCle.has(cle)) parCle.set(cle, f);
  }
  const plan: PlanImport = { creations: [], miseAJour: [] };
  const vues = new Set<string>();
  for (const groupe of groupes) {
    const codeUe = choix.get(groupe.nom);
    if (codeUe === undefined || codeUe === null) continue;
    const type = typeActivite(groupe.nom);
    for (const e of groupe.evenements) {
      const cle = cleDe(e);
      if (vues.has(cle)) continue;
      vues.add(cle);
      const valeurs: ValeursFiche = {
        date_echeance: e.date,
        code_ue: codeUe,
        type_activite: type,
        sujet_travail: groupe.nom,
        salle_amphi: e.lieu,
        heures_prevues: heuresPrevues(e.debut, e.fin),
        observations: e.description,
        heure_debut: e.debut,
        heure_fin: e.fin,
        [CLE_CALENDRIER]: cle,
      };
      const existant = parCle.get(cle);
      // notes the student wrote on a session stay: the file's description fills them only when empty
      const notes = existant ? enTexte(existant.observations).trim() : '';
      if (existant)
        plan.miseAJour.push({ ...existant, ...valeurs, ...(notes !== '' ? { observations: existant.observations } : {}) });
      else plan.creations.push({ code_seance: codeSuivant(), ...valeurs, statut: STATUT_NOUVELLE });
    }
  }
  return plan;
}

export type ResultatImportCalendrier = { ok: true; n: number } | { ok: false; message: string };

const raisonDe = (erreur: unknown) =>
  (erreur instanceof Error ? erreur.message : typeof erreur === 'string' ? erreur : '').trim();

/**
 * Writes a plan into the local database in one transaction (new sessions and updates
 * together, all or none), journalled as single saves are; never throws.
 */
export async function ecrirePlanImport(
  plan: PlanImport,
  utilisateur: string,
  options: OptionsLot = {},
): Promise<ResultatImportCalendrier> {
  try {
    const { creees, modifiees } = await enregistrerFichesLot(
      TABLE_PLANNING,
      { nouvelles: plan.creations, modifiees: plan.miseAJour },
      utilisateur,
      options,
    );
    return { ok: true, n: creees.length + modifiees.length };
  } catch (erreur) {
    const raison = erreur instanceof LigneInvalide ? `séance ${erreur.rang + 1} : ${erreur.message}` : raisonDe(erreur);
    return { ok: false, message: textesImportIcs.echec(raison) };
  }
}
