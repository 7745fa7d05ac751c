// What falls on which day: classes and homework of the timetable module, exams and fee
// deadlines with something left to pay, read from the records as they are. All pure. Days
// are whole numbers (days since 1970-01-01, counted on the calendar, never in a time
// zone) so that a week of five thousand records is walked once with integer compares.
//
// Records come from everywhere (forms, CSV files, packages, collaborators): a value that
// does not read (a date that is not JJ/MM/AAAA, a time that is not HH:MM) never throws.
// A record without a readable date is left out; one without a readable start time goes
// to the "without time" row of its day.

import type { ValeursFiche } from '../core/catalogue';
import { resteAPayer } from '../core/catalogue/formules';
import { enTexte, TEXTE_VIDE } from '../core/catalogue/presentation';
import type { ElementCalendrier } from '../core/calendrier/ecriture';
import { lireHoraire } from '../core/heures';

export const TABLES_AGENDA = {
  unites: 'unites_enseignement',
  planning: 'planning_devoirs',
  examens: 'examens_notes',
  frais: 'frais_administratifs',
} as const;

// An item of the week is what a calendar file writes of it: one shape for both.
export type ElementAgenda = ElementCalendrier;
export type GenreElement = ElementCalendrier['genre'];

export interface TablesAgenda {
  unites: readonly ValeursFiche[];
  planning: readonly ValeursFiche[];
  examens: readonly ValeursFiche[];
  frais: readonly ValeursFiche[];
}

const STATUT_RENDU = 'Rendu / Fait';
const JOUR_MS = 86_400_000;
const DATE_FR = /^\s*(\d{2})\/(\d{2})\/(\d{4})\s*$/;
const ZERO = 48;
const chiffre = (texte: string, i: number) => {
  const c = texte.charCodeAt(i) - ZERO;
  return c >= 0 && c <= 9 ? c : NaN;
};

const JOURS_DES_MOIS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
const bissextile = (annee: number) => (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0;
const joursDuMois = (annee: number, mois: number) => (mois === 2 && bissextile(annee) ? 29 : JOURS_DES_MOIS[mois - 1]!);

// Titles and codes in French order; one collator for every comparison (a locale named at
// each call builds one each time).
export const comparerFr = new Intl.Collator('fr').compare;

/** The day of a JJ/MM/AAAA text, or null when it is no calendar day. */
export function jourDepuisTexte(valeur: unknown): number | null {
  if (typeof valeur !== 'string') return null;
  let jour: number;
  let mois: number;
  let annee: number;
  // the stored form read digit by digit (every record is dated at each read); anything else by the pattern
  if (valeur.length === 10 && valeur.charCodeAt(2) === 47 && valeur.charCodeAt(5) === 47) {
    jour = chiffre(valeur, 0) * 10 + chiffre(valeur, 1);
    mois = chiffre(valeur, 3) * 10 + chiffre(valeur, 4);
    annee = chiffre(valeur, 6) * 1000 + chiffre(valeur, 7) * 100 + chiffre(valeur, 8) * 10 + chiffre(valeur, 9);
    if (Number.isNaN(jour + mois + annee)) return null;
  } else {
    const p = DATE_FR.exec(valeur);
    if (!p) return null;
    jour = Number(p[1]);
    mois = Number(p[2]);
    annee = Number(p[3]);
  }
  if (mois < 1 || mois > 12 || jour < 1 || jour > joursDuMois(annee, mois)) return null;
  return Date.UTC(annee, mois - 1, jour) / JOUR_MS;
}

/** Today on the device's calendar, as a day. */
export const jourDuCalendrier = (date: Date) => Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / JOUR_MS;

/** The date of a day, for texts and calendar files (its UTC fields are the calendar's). */
export const dateDuJour = (jour: number) => new Date(jour * JOUR_MS);

/** The Monday of a day's week (1970-01-01 was a Thursday). */
export const lundiDe = (jour: number) => jour - ((jour + 3) % 7);

const texte = (v: unknown) => (typeof v === 'string' ? v.trim() : enTexte(v).trim());

/**
 * A dated record, before its item is built: the week screen dates every record at each
 * read (five thousand of them) and builds the items of the week it shows only.
 */
export interface EntreeAgenda {
  jour: number;
  genre: GenreElement;
  table: string;
  fiche: ValeursFiche;
}

const estDevoir = (type: unknown) => typeof type === 'string' && /devoir/i.test(type);

/** Every record of the four tables that has a readable date and an id, in no particular order. */
export function indexerAgenda(tables: TablesAgenda): EntreeAgenda[] {
  const entrees: EntreeAgenda[] = [];
  const ajouter = (fiche: ValeursFiche, table: string, genre: GenreElement, date: unknown) => {
    const jour = jourDepuisTexte(date);
    if (jour !== null && typeof fiche.id === 'string') entrees.push({ jour, genre, table, fiche });
  };
  for (const f of tables.planning)
    ajouter(f, TABLES_AGENDA.planning, estDevoir(f.type_activite) ? 'devoir' : 'seance', f.date_echeance);
  for (const f of tables.examens) ajouter(f, TABLES_AGENDA.examens, 'examen', f.date_examen);
  for (const f of tables.frais) if (resteAPayer(f) > 0) ajouter(f, TABLES_AGENDA.frais, 'frais', f.date_echeance);
  return entrees;
}

/** The item of a dated record: what the week, the dashboard and calendar files show of it. */
export function elementDe({ jour, genre, table, fiche: f }: EntreeAgenda): ElementAgenda {
  const id = f.id as string;
  switch (genre) {
    case 'seance':
    case 'devoir':
      return {
        id,
        table,
        genre,
        jour,
        horaire: lireHoraire(f.heure_debut, f.heure_fin),
        titre: texte(f.sujet_travail) || texte(f.type_activite) || TEXTE_VIDE,
        ue: texte(f.code_ue),
        lieu: texte(f.salle_amphi),
        fait: f.statut === STATUT_RENDU,
      };
    case 'examen':
      return {
        id,
        table,
        genre,
        jour,
        horaire: null,
        titre: texte(f.session_examen) || TEXTE_VIDE,
        ue: texte(f.code_ue),
        lieu: texte(f.salle_convocation),
        fait: false,
      };
    case 'frais':
      return {
        id,
        table,
        genre,
        jour,
        horaire: null,
        titre: texte(f.designation_frais) || texte(f.categorie_frais) || TEXTE_VIDE,
        ue: texte(f.code_ue),
        lieu: texte(f.service_guichet),
        fait: false,
      };
  }
}

/** Every dated item of the four tables, in no particular order. */
export const elementsAgenda = (tables: TablesAgenda): ElementAgenda[] => indexerAgenda(tables).map(elementDe);

/** The items of the days from `premier` to `dernier` included. */
export function elementsEntre(entrees: readonly EntreeAgenda[], premier: number, dernier: number): ElementAgenda[] {
  const elements: ElementAgenda[] = [];
  for (const e of entrees) if (e.jour >= premier && e.jour <= dernier) elements.push(elementDe(e));
  return elements;
}

/** An item placed in its day's grid: its lane among those it overlaps, and their number. */
export interface ElementPlace {
  element: ElementAgenda;
  colonne: number;
  colonnes: number;
}

export interface JourSemaine {
  jour: number;
  places: ElementPlace[];
  sansHoraire: ElementAgenda[];
}

// A class without an end is drawn an hour long.
export const DUREE_SANS_FIN = 60;
const fin = (e: ElementAgenda) => e.horaire!.fin ?? e.horaire!.debut + DUREE_SANS_FIN;

/**
 * Items with a time side by side where they overlap: sorted by start, each takes the first
 * lane free at its start, and every item of a group of overlapping ones shares its width.
 */
export function placerJour(elements: readonly ElementAgenda[]): ElementPlace[] {
  const tries = [...elements].sort((a, b) => a.horaire!.debut - b.horaire!.debut || fin(a) - fin(b));
  const places: ElementPlace[] = [];
  let groupe: ElementPlace[] = [];
  let finsCouloirs: number[] = [];
  let finGroupe = -1;
  const fermer = () => {
    for (const p of groupe) p.colonnes = finsCouloirs.length;
    groupe = [];
    finsCouloirs = [];
  };
  for (const element of tries) {
    const debut = element.horaire!.debut;
    if (debut >= finGroupe) fermer();
    let colonne = finsCouloirs.findIndex((f) => f <= debut);
    if (colonne < 0) colonne = finsCouloirs.length;
    finsCouloirs[colonne] = fin(element);
    finGroupe = Math.max(finGroupe, fin(element));
    const place = { element, colonne, colonnes: 1 };
    groupe.push(place);
    places.push(place);
  }
  fermer();
  return places;
}

const ORDRE_GENRES: Record<GenreElement, number> = { seance: 0, devoir: 1, examen: 2, frais: 3 };
const parGenreEtTitre = (a: ElementAgenda, b: ElementAgenda) =>
  ORDRE_GENRES[a.genre] - ORDRE_GENRES[b.genre] || comparerFr(a.titre, b.titre);

/** The seven days from a Monday, each with its timed items placed and the others listed. */
export function semaine(elements: readonly ElementAgenda[], lundi: number): JourSemaine[] {
  const parJour: ElementAgenda[][] = Array.from({ length: 7 }, () => []);
  for (const e of elements) {
    const rang = e.jour - lundi;
    if (rang >= 0 && rang < 7) parJour[rang]!.push(e);
  }
  return parJour.map((liste, rang) => ({
    jour: lundi + rang,
    places: placerJour(liste.filter((e) => e.horaire)),
    sansHoraire: liste.filter((e) => !e.horaire).sort(parGenreEtTitre),
  }));
}

/** Colour ranks of the teaching units: their codes in order, so that a unit keeps its colour. */
export const COULEURS_UE = 8;
export function couleursUnites(unites: readonly ValeursFiche[]): ReadonlyMap<string, number> {
  const codes = [...new Set(unites.map((u) => texte(u.code_ue)).filter((c) => c !== ''))].sort(comparerFr);
  return new Map(codes.map((code, i) => [code, i % COULEURS_UE]));
}
