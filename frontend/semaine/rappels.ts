// Daily reminders of what falls due: homework not handed in, exams, fees still to pay,
// from today to a few days ahead. Once a day, at the hour the student chose (or at start
// when that hour has passed), one desktop notification lists what is due and was not
// already announced that day; what was announced is remembered per day across restarts,
// so a restart never repeats it.
//
// The rules are pure; `planifierRappels` runs them on a timer over the services it is
// given (the database, the host), so that all of it is tested under a controlled clock.

import { lireHeure } from '../core/heures';
import { jourDuCalendrier, type ElementAgenda, type GenreElement } from './agenda';

// --- Settings -------------------------------------------------------------------------

export const JOURS_AVANCE = [1, 2, 3, 7] as const;
export type JoursAvance = (typeof JOURS_AVANCE)[number];

export interface ReglagesRappels {
  actif: boolean;
  /** Due from today to today + this many days. */
  joursAvance: JoursAvance;
  /** The daily hour, HH:MM on 24 hours. */
  heure: string;
}

export const REGLAGES_RAPPELS_PAR_DEFAUT: Readonly<ReglagesRappels> = { actif: true, joursAvance: 1, heure: '07:00' };

const estJoursAvance = (v: unknown): v is JoursAvance => JOURS_AVANCE.includes(v as JoursAvance);

/** The stored settings over the defaults: a member missing or of the wrong kind keeps its default. */
export function reglagesRappelsSurDefauts(stockes: unknown): ReglagesRappels {
  const s = stockes !== null && typeof stockes === 'object' ? (stockes as Record<string, unknown>) : {};
  const heure = lireHeure(s.heure);
  return {
    actif: typeof s.actif === 'boolean' ? s.actif : REGLAGES_RAPPELS_PAR_DEFAUT.actif,
    joursAvance: estJoursAvance(s.joursAvance) ? s.joursAvance : REGLAGES_RAPPELS_PAR_DEFAUT.joursAvance,
    heure: heure.valide ? heure.texte : REGLAGES_RAPPELS_PAR_DEFAUT.heure,
  };
}

// --- What was announced ---------------------------------------------------------------

/** The items announced on a day, by `cleElement`. */
export interface JourAnnonce {
  jour: number;
  cles: string[];
}
export type MemoireRappels = JourAnnonce[];

/** Days kept: today only matters, the days before cover a clock set back across midnight. */
export const JOURS_MEMOIRE = 7;

/** Ids are unique within a table only. */
export const cleElement = (e: Pick<ElementAgenda, 'table' | 'id'>) => `${e.table}:${e.id}`;

/** The stored memory, its damaged entries left out (they can only bring a reminder again). */
export function memoireRappelsSurDefauts(stockee: unknown): MemoireRappels {
  if (!Array.isArray(stockee)) return [];
  return stockee.flatMap((entree: unknown) => {
    const { jour, cles } = (entree ?? {}) as { jour?: unknown; cles?: unknown };
    if (!Number.isInteger(jour) || !Array.isArray(cles)) return [];
    return [{ jour: jour as number, cles: cles.filter((c): c is string => typeof c === 'string') }];
  });
}

/** The memory with `cles` added to `jour`, keeping only the JOURS_MEMOIRE days up to it. */
export function retenirAnnonces(memoire: MemoireRappels, jour: number, cles: readonly string[]): MemoireRappels {
  const recents = memoire.filter((j) => j.jour > jour - JOURS_MEMOIRE && j.jour < jour);
  const deja = memoire.filter((j) => j.jour === jour).flatMap((j) => j.cles);
  return [...recents, { jour, cles: [...new Set([...deja, ...cles])] }];
}

// --- What is due ----------------------------------------------------------------------

const ORDRE: Partial<Record<GenreElement, number>> = { examen: 0, devoir: 1, frais: 2 };

/**
 * What falls due from `aujourdhui` to `aujourdhui + joursAvance` and was not announced yet:
 * homework not done, exams, fees still to pay (classes are no deadline). Soonest first,
 * then exams, homework, fees, then by title.
 */
export function echeancesARappeler(
  elements: readonly ElementAgenda[],
  aujourdhui: number,
  joursAvance: number,
  annoncees: ReadonlySet<string>,
): ElementAgenda[] {
  return elements
    .filter(
      (e) =>
        ORDRE[e.genre] !== undefined &&
        !e.fait &&
        e.jour >= aujourdhui &&
        e.jour <= aujourdhui + joursAvance &&
        !annoncees.has(cleElement(e)),
    )
    .sort((a, b) => a.jour - b.jour || ORDRE[a.genre]! - ORDRE[b.genre]! || a.titre.localeCompare(b.titre, 'fr'));
}

// --- The notification's texts -----------------------------------------------------------

export const textesRappels = {
  titre: (n: number) => (n === 1 ? 'Rappel : 1 échéance' : `Rappels : ${n} échéances`),
  genres: { devoir: 'Devoir', examen: 'Examen', frais: 'Frais' } as Partial<Record<GenreElement, string>>,
  quand: (ecart: number) => (ecart === 0 ? "aujourd'hui" : ecart === 1 ? 'demain' : `dans ${ecart} jours`),
  autres: (n: number) => (n === 1 ? 'et 1 autre échéance' : `et ${n} autres échéances`),
} as const;

/** Items named in the body; the others are counted. */
export const LIGNES_RAPPEL = 3;
const CARACTERES_TITRE = 80;
const CARACTERES_UE = 20;

// Record texts come from anywhere (CSV files, collaborators): one line each, whole
// characters only (the host takes valid UTF-8), cut to a length a notification shows.
function ligneCourte(texte: string, maximum: number): string {
  const propre = texte
    .replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD')
    // white space and control characters (C0, DEL, C1) alike
    .replace(/[\s\p{Cc}]+/gu, ' ')
    .trim();
  const caracteres = Array.from(propre);
  if (caracteres.length <= maximum) return propre;
  const coupe = caracteres.slice(0, maximum - 1).join('');
  return `${coupe.trimEnd()}…`;
}

export interface TexteRappel {
  titre: string;
  texte: string;
}

/** "Rappels : 3 échéances" and one line per item ("Devoir : Exposé (CHI101) — demain"), the rest counted. */
export function texteRappel(echeances: readonly ElementAgenda[], aujourdhui: number): TexteRappel {
  const lignes = echeances.slice(0, LIGNES_RAPPEL).map((e) => {
    const ue = ligneCourte(e.ue, CARACTERES_UE);
    const nom = `${ligneCourte(e.titre, CARACTERES_TITRE)}${ue ? ` (${ue})` : ''}`;
    return `${textesRappels.genres[e.genre]} : ${nom} — ${textesRappels.quand(e.jour - aujourdhui)}`;
  });
  if (echeances.length > LIGNES_RAPPEL) lignes.push(textesRappels.autres(echeances.length - LIGNES_RAPPEL));
  return { titre: textesRappels.titre(echeances.length), texte: lignes.join('\n') };
}

// --- When -------------------------------------------------------------------------------

/** The longest wait between two looks at the clock: a machine that slept, a clock set anew or a new day are seen within it. */
export const ATTENTE_MAX_MS = 3_600_000;

const minutesDuJour = (d: Date) => d.getHours() * 60 + d.getMinutes();

/** Whether the day's look is due: reminders on, the hour reached, and today not looked at yet. */
export function verificationDue(maintenant: Date, reglages: ReglagesRappels, derniere: number | null): boolean {
  const heure = lireHeure(reglages.heure);
  return (
    reglages.actif && heure.valide && derniere !== jourDuCalendrier(maintenant) && minutesDuJour(maintenant) >= heure.minutes
  );
}

/** How long until the next look (today's hour, or tomorrow's once today was looked at), at most ATTENTE_MAX_MS; null when reminders are off. */
export function delaiAvantVerification(maintenant: Date, reglages: ReglagesRappels, derniere: number | null): number | null {
  const heure = lireHeure(reglages.heure);
  if (!reglages.actif || !heure.valide) return null;
  const faitAujourdhui = derniere === jourDuCalendrier(maintenant);
  // the local calendar's day, so that a change of summer time keeps the hour
  const cible = new Date(
    maintenant.getFullYear(),
    maintenant.getMonth(),
    maintenant.getDate() + (faitAujourdhui ? 1 : 0),
    Math.floor(heure.minutes / 60),
    heure.minutes % 60,
  );
  return Math.min(Math.max(cible.getTime() - maintenant.getTime(), 0), ATTENTE_MAX_MS);
}

// --- Running it --------------------------------------------------------------------------

export interface RappelBureau extends TexteRappel {
  id: string;
}

export interface ServicesRappels {
  maintenant(): Date;
  lireReglages(): Promise<ReglagesRappels>;
  lireMemoire(): Promise<MemoireRappels>;
  ecrireMemoire(memoire: MemoireRappels): Promise<void>;
  lireElements(): Promise<readonly ElementAgenda[]>;
  /** Shows the notification; rejects when the desktop cannot. */
  afficher(rappel: RappelBureau): Promise<void>;
  /** Told of a look that failed (a read, the host refusing); the next day's look still comes. */
  surEchec?(erreur: unknown): void;
}

/** The day's look: what is due and not announced yet, shown at once, then remembered. */
export async function verifierRappels(services: ServicesRappels, maintenant: Date, reglages: ReglagesRappels): Promise<void> {
  const aujourdhui = jourDuCalendrier(maintenant);
  const memoire = await services.lireMemoire();
  const annoncees = new Set(memoire.filter((j) => j.jour === aujourdhui).flatMap((j) => j.cles));
  const echeances = echeancesARappeler(await services.lireElements(), aujourdhui, reglages.joursAvance, annoncees);
  if (echeances.length === 0) return;
  await services.afficher({ id: `rappels-${maintenant.getTime()}`, ...texteRappel(echeances, aujourdhui) });
  await services.ecrireMemoire(retenirAnnonces(memoire, aujourdhui, echeances.map(cleElement)));
}

export interface PlanificationRappels {
  /**
   * The settings changed: looks again as if the day had not been looked at (a later hour, a
   * longer horizon, reminders back on), the memory still keeping any item from coming twice.
   */
  reverifier(): void;
  arreter(): void;
}

/**
 * Looks at once, then at each due moment, one look at a time. A day is looked at once per
 * run (unless the settings change), whatever came of it: a failure does not bring the
 * notification back within the day.
 */
export function planifierRappels(services: ServicesRappels): PlanificationRappels {
  let derniere: number | null = null;
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  let arrete = false;
  let file = Promise.resolve();

  async function tour(): Promise<void> {
    clearTimeout(minuterie);
    if (arrete) return;
    let reglages: ReglagesRappels;
    try {
      reglages = await services.lireReglages();
    } catch (erreur) {
      services.surEchec?.(erreur);
      if (!arrete) minuterie = setTimeout(relancer, ATTENTE_MAX_MS);
      return;
    }
    const maintenant = services.maintenant();
    if (!arrete && verificationDue(maintenant, reglages, derniere)) {
      derniere = jourDuCalendrier(maintenant);
      await verifierRappels(services, maintenant, reglages).catch((erreur: unknown) => services.surEchec?.(erreur));
    }
    if (arrete) return;
    const delai = delaiAvantVerification(services.maintenant(), reglages, derniere);
    if (delai !== null) minuterie = setTimeout(relancer, delai);
  }

  function relancer() {
    file = file.then(tour);
  }

  relancer();
  return {
    reverifier() {
      // once the look under way (with the former settings) is over
      file = file.then(() => {
        derniere = null;
        return tour();
      });
    },
    arreter() {
      arrete = true;
      clearTimeout(minuterie);
    },
  };
}
