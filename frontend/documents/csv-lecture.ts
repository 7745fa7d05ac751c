// Reading the text of a CSV file into new records of a module. All pure.
//
// Lines end at LF or CR LF outside double quotes; blank lines are dropped. The first
// line is the head: ";" separates cells when it holds one, else ",". A double quote
// outside quotes opens a quoted part anywhere in a cell; inside, two double quotes give
// one and a single one closes it; separators and line breaks inside quotes are text.
// Cells are trimmed. Each head cell, in lower case, names the catalogue field whose key
// or label in lower case it equals; other columns (an `id` among them) are ignored.
// A row gives a new record: numeric fields read the cell without its white space and
// with its first comma as a point ("8 500" → 8500, "14,5" → 14.5; anything that is not
// a finite number → 0), other fields take the cell's text as it is (no date or option
// check), but for the apostrophe the export puts before a formula-like text. Generated values (codes, today's date) fill the fields left absent or empty,
// computed fields are recomputed, and the record is never an example.

import { appliquerCalcules, type DefinitionChamp, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import { estNumerique } from '../core/catalogue/presentation';
import { aujourdhuiFr } from '../core/dates';
import { retablirFormule } from './csv-formules';
import { textesCsv } from './csv-textes';
import { executer } from './csv-tranches';

const GUILLEMET = 34; // "
const SAUT = 10; // LF
const RETOUR = 13; // CR

/** One line of the file as read, with where it starts in the text (for line numbers). */
export interface LigneCsv {
  texte: string;
  debut: number;
}

export type Decoupage = { ok: true; lignes: LigneCsv[] } | { ok: false; dernierGuillemet: number };

// Characters scanned between two pauses of the line splitting.
const TRANCHE_CARACTERES = 1 << 20;

/**
 * The non-blank lines of the text. A double quote that is never closed would make the
 * rest of the file one cell of one record, silently; the file is refused instead. What
 * is known then is where the last quote of the file is (it is the one left open): the
 * stray one is there or before it. A generator pausing between slices of the text (see
 * csv-tranches.ts); decouperLignes runs it in one go.
 */
export function* decoupage(texte: string): Generator<void, Decoupage> {
  const lignes: LigneCsv[] = [];
  const garder = (debut: number, fin: number) => {
    const ligne = texte.slice(debut, fin);
    if (ligne.trim() !== '') lignes.push({ texte: ligne, debut });
  };
  let debut = 0;
  let ouvert = -1; // where the quoted part being read began
  for (let tranche = 0; tranche < texte.length; tranche += TRANCHE_CARACTERES) {
    const fin = Math.min(texte.length, tranche + TRANCHE_CARACTERES);
    for (let i = tranche; i < fin; i++) {
      const c = texte.charCodeAt(i);
      if (c === GUILLEMET) ouvert = ouvert < 0 ? i : -1;
      else if (c === SAUT && ouvert < 0) {
        garder(debut, i > debut && texte.charCodeAt(i - 1) === RETOUR ? i - 1 : i);
        debut = i + 1;
      }
    }
    yield;
  }
  if (ouvert >= 0) return { ok: false, dernierGuillemet: ouvert };
  garder(debut, texte.length);
  return { ok: true, lignes };
}

export const decouperLignes = (texte: string): Decoupage => executer(decoupage(texte));

/** The line number (from 1) of a position in the text, as an editor counts lines. */
export function numeroLigne(texte: string, position: number): number {
  let numero = 1;
  for (let i = texte.indexOf('\n'); i >= 0 && i < position; i = texte.indexOf('\n', i + 1)) numero++;
  return numero;
}

export const separateurCsv = (entete: string): ';' | ',' => (entete.includes(';') ? ';' : ',');

export function lireCellules(ligne: string, separateur: string): string[] {
  // most lines hold no quote at all
  if (!ligne.includes('"')) return ligne.split(separateur).map((cellule) => cellule.trim());
  const cellules: string[] = [];
  let cellule = '';
  let entreGuillemets = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i]!;
    if (entreGuillemets) {
      if (c !== '"') cellule += c;
      else if (ligne[i + 1] === '"') {
        cellule += '"';
        i++;
      } else entreGuillemets = false;
    } else if (c === '"') entreGuillemets = true;
    else if (c === separateur) {
      cellules.push(cellule.trim());
      cellule = '';
    } else cellule += c;
  }
  cellules.push(cellule.trim());
  return cellules;
}

/** The field each column names, by key or label in lower case; null when none. */
export function champsDesColonnes(module: DefinitionModule, entete: readonly string[]): (DefinitionChamp | null)[] {
  return entete.map((tete) => {
    const nom = tete.toLowerCase();
    return module.champs.find((c) => c.cle.toLowerCase() === nom || c.libelle.toLowerCase() === nom) ?? null;
  });
}

const ESPACES = /\s/g;
const NOMBRE = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?$/i;

/** A numeric cell: "8 500" → 8500, "14,5" → 14.5; letters, or nothing readable, → 0. */
export function nombreCsv(cellule: string): number {
  const texte = cellule.replace(ESPACES, '').replace(',', '.');
  if (!NOMBRE.test(texte)) return 0;
  const nombre = Number(texte);
  return Number.isFinite(nombre) ? nombre : 0;
}

const estVide = (valeur: unknown) => valeur === undefined || valeur === '';

/** The generator of a field's value in a new record: its own, or today for a date. */
const generateur = (champ: DefinitionChamp): (() => string) | undefined =>
  champ.auto ?? (champ.type === 'date' ? () => aujourdhuiFr() : undefined);

/** A new record from one row; fields without a column (or a cell) stay absent. */
export function ficheDepuisCellules(
  module: DefinitionModule,
  colonnes: readonly (DefinitionChamp | null)[],
  cellules: readonly string[],
): ValeursFiche {
  const valeurs: ValeursFiche = {};
  const n = Math.min(colonnes.length, cellules.length);
  for (let i = 0; i < n; i++) {
    const champ = colonnes[i];
    if (champ) valeurs[champ.cle] = estNumerique(champ.type) ? nombreCsv(cellules[i]!) : retablirFormule(cellules[i]!);
  }
  for (const champ of module.champs) {
    const generer = champ.type === 'calcule' ? undefined : generateur(champ);
    if (generer && estVide(valeurs[champ.cle])) valeurs[champ.cle] = generer();
  }
  return { ...appliquerCalcules(module, valeurs), est_exemple: false };
}

/** A file ready to be imported row by row, or the reason it is refused as a whole. */
export type PreparationCsv =
  | {
      ok: true;
      separateur: ';' | ',';
      colonnes: (DefinitionChamp | null)[];
      // the rows after the head line
      lignes: LigneCsv[];
    }
  | { ok: false; message: string };

/** The file's head and rows, from its text and its lines (split beforehand when given). */
export function preparerCsv(module: DefinitionModule, texte: string, lignesLues = decouperLignes(texte)): PreparationCsv {
  if (!lignesLues.ok) return { ok: false, message: textesCsv.guillemetNonFerme(numeroLigne(texte, lignesLues.dernierGuillemet)) };
  const [entete, ...lignes] = lignesLues.lignes;
  if (!entete || lignes.length === 0) return { ok: false, message: textesCsv.aucuneDonnee };
  const separateur = separateurCsv(entete.texte);
  const colonnes = champsDesColonnes(module, lireCellules(entete.texte, separateur));
  // a file of another module, or of another kind, would otherwise become rows of empty records
  if (colonnes.every((champ) => champ === null)) return { ok: false, message: textesCsv.aucuneColonne };
  return { ok: true, separateur, colonnes, lignes };
}

/** Every row of the file as a new record, or the reason the file is refused. */
export function fichesCsv(
  module: DefinitionModule,
  texte: string,
): { ok: true; fiches: ValeursFiche[] } | { ok: false; message: string } {
  const preparation = preparerCsv(module, texte);
  if (!preparation.ok) return preparation;
  const { colonnes, separateur, lignes } = preparation;
  return {
    ok: true,
    fiches: lignes.map((ligne) => ficheDepuisCellules(module, colonnes, lireCellules(ligne.texte, separateur))),
  };
}
