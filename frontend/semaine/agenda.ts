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
import { lireHoraire, type Horaire } from '../core/heures';

export const TABLES_AGENDA = {
  unites: 'unites_enseignement',
  planning: 'planning_devoirs',
  examens: 'examens_notes',
  frais: 'frais_administratifs',
} as const;

export type GenreElement = 'seance' | 'devoir' | 'examen' | 'frais';

export interface ElementAgenda {
  id: string;
  table: string;
  genre: GenreElement;
  jour: number;
  horaire: Horaire | null;
  titre: string;
  ue: string;
  lieu: string;
  // homework handed in, a fee paid: never late
  fait: boolean;
}

export interface TablesAgenda {
  unites: readonly ValeursFiche[];
  planning: readonly ValeursFiche[];
  examens: readonly ValeursFiche[];
  frais: readonly ValeursFiche[];
}

const STATUT_RENDU = 'Rendu / Fait';
const JOUR_MS = 86_400_000;
const DATE_FR = /^\s*(\d{2})\/(\d{2})\/(\d{4})\s*$/;

/** The day of a JJ/MM/AAAA text, or null when it is no calendar day. */
export function jourDepuisTexte(valeur: unknown): number | null {
  if (typeof valeur !== 'string') return null;
  const p = DATE_FR.exec(valeur);
  if (!p) return null;
  const jour = Number(p[1]);
  const mois = Number(p[2]);
  const annee = Number(p[3]);
  const ms = Date.UTC(annee, mois - 1, jour);
  const d = new Date(ms);
  if (d.getUTCFullYear() !== annee || d.getUTCMonth() !== mois - 1 || d.getUTCDate() !== jour) return null;
  return ms / JOUR_MS;
}

/** Today on the device's calendar, as a day. */
export const jourDuCalendrier = (date: Date) => Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / JOUR_MS;

/** The date of a day, for texts and calendar files (its UTC fields are the calendar's). */
export const dateDuJour = (jour: number) => new Date(jour * JOUR_MS);

/** The Monday of a day's week (1970-01-01 was a Thursday). */
export const lundiDe = (jour: number) => jour - ((jour + 3) % 7);

const texte = (v: unknown) => enTexte(v).trim();
const estDevoir = (type: string) => type.toLowerCase().includes('devoir');

/** Every dated item of the four tables, in no particular order. */
export function elementsAgenda(tables: TablesAgenda): ElementAgenda[] {
  const elements: ElementAgenda[] = [];
  const ajouter = (
    fiche: ValeursFiche,
    table: string,
    genre: GenreElement,
    cleDate: string,
    reste: Omit<ElementAgenda, 'id' | 'table' | 'genre' | 'jour'>,
  ) => {
    const jour = jourDepuisTexte(fiche[cleDate]);
    if (jour === null || typeof fiche.id !== 'string') return;
    elements.push({ id: fiche.id, table, genre, jour, ...reste });
  };
  for (const f of tables.planning) {
    const type = texte(f.type_activite);
    ajouter(f, TABLES_AGENDA.planning, estDevoir(type) ? 'devoir' : 'seance', 'date_echeance', {
      horaire: lireHoraire(f.heure_debut, f.heure_fin),
      titre: texte(f.sujet_travail) || type || TEXTE_VIDE,
      ue: texte(f.code_ue),
      lieu: texte(f.salle_amphi),
      fait: f.statut === STATUT_RENDU,
    });
  }
  for (const f of tables.examens) {
    ajouter(f, TABLES_AGENDA.examens, 'examen', 'date_examen', {
      horaire: null,
      titre: texte(f.session_examen) || TEXTE_VIDE,
      ue: texte(f.code_ue),
      lieu: texte(f.salle_convocation),
      fait: false,
    });
  }
  for (const f of tables.frais) {
    if (resteAPayer(f) <= 0) continue;
    ajouter(f, TABLES_AGENDA.frais, 'frais', 'date_echeance', {
      horaire: null,
      titre: texte(f.designation_frais) || texte(f.categorie_frais) || TEXTE_VIDE,
      ue: texte(f.code_ue),
      lieu: texte(f.service_guichet),
      fait: false,
    });
  }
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
  ORDRE_GENRES[a.genre] - ORDRE_GENRES[b.genre] || a.titre.localeCompare(b.titre, 'fr');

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
  const codes = [...new Set(unites.map((u) => texte(u.code_ue)).filter((c) => c !== ''))].sort((a, b) =>
    a.localeCompare(b, 'fr'),
  );
  return new Map(codes.map((code, i) => [code, i % COULEURS_UE]));
}
