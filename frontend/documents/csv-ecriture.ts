// Writing a module's records as a CSV file for a spreadsheet set to French conventions.
//
// Format: UTF-8 beginning with the byte order mark (U+FEFF); lines separated by CR LF,
// none after the last; cells separated by ";". The head line holds the `libelle` of
// every catalogue field in catalogue order (computed and multi-line fields included),
// then one line per record with its value of each field in the same order. A number is
// written in its plain form (a point, no grouping, no exponent), any other value as its
// text, an absent value as an empty cell; a text a spreadsheet would evaluate as a formula
// goes behind an apostrophe (csv-formules.ts). A cell holding ";", a double quote, CR or LF
// is written between double quotes with its double quotes doubled; others are bare.

import { aujourdhuiFr } from '../core/dates';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { enTexte } from '../core/catalogue/presentation';
import { neutraliserFormule } from './csv-formules';
import { textesCsv } from './csv-textes';
import { enregistrerFichier, texteEnBase64, type ResultatEnregistrement } from './sortie-fichier';

export const SEPARATEUR_CSV = ';';
export const FIN_LIGNE_CSV = '\r\n';
export const MARQUE_ORDRE_OCTETS = '\ufeff';
export const TYPE_MEDIA_CSV = 'text/csv;charset=utf-8';

const A_PROTEGER = /[;"\r\n]/;
const EXPOSANT = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/;

/**
 * A number as a spreadsheet reads it whatever its size: String() already writes plain
 * digits between 1e-7 and 1e21, beyond that its exponent form is spelt out. A value that
 * is not finite has no plain form and leaves the cell empty.
 */
export function nombreSimple(n: number): string {
  if (!Number.isFinite(n)) return '';
  const texte = String(n);
  const parties = EXPOSANT.exec(texte);
  if (!parties) return texte;
  const [, signe = '', tete = '', queue = '', exposant = '0'] = parties;
  const chiffres = tete + queue;
  const e = Number(exposant);
  if (e < 0) return `${signe}0.${'0'.repeat(-e - 1)}${chiffres}`;
  const virgule = e + 1; // digits before the point
  return chiffres.length <= virgule
    ? signe + chiffres.padEnd(virgule, '0')
    : `${signe}${chiffres.slice(0, virgule)}.${chiffres.slice(virgule)}`;
}

export function celluleCsv(valeur: unknown): string {
  const texte = typeof valeur === 'number' ? nombreSimple(valeur) : neutraliserFormule(enTexte(valeur));
  return A_PROTEGER.test(texte) ? `"${texte.replaceAll('"', '""')}"` : texte;
}

/** The whole file as text, byte order mark included, in the order the records are given. */
export function texteCsv(module: DefinitionModule, fiches: readonly ValeursFiche[]): string {
  const lignes = [module.champs.map((champ) => celluleCsv(champ.libelle)).join(SEPARATEUR_CSV)];
  for (const fiche of fiches) lignes.push(module.champs.map((champ) => celluleCsv(fiche[champ.cle])).join(SEPARATEUR_CSV));
  return MARQUE_ORDRE_OCTETS + lignes.join(FIN_LIGNE_CSV);
}

/** "module1-01-12-2026.csv": the module's id and the day of the export. */
export function nomFichierCsv(module: DefinitionModule, jour: Date = new Date()): string {
  return `${module.id}-${aujourdhuiFr(jour).replaceAll('/', '-')}.csv`;
}

/** The application's one way of saving a file (enregistrerFichier), or a stand-in. */
export type SauvegarderFichier = (
  nomFichier: string,
  typeMedia: string,
  contenuBase64: string,
  ouvrirApres: boolean,
) => Promise<ResultatEnregistrement>;

export interface ResultatExportCsv {
  ok: boolean;
  // the line for the module's message line
  message: string;
  lignes: number;
  nomFichier: string;
  // the path written (in a browser, the downloaded file's name); empty on failure
  chemin: string;
}

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : typeof erreur === 'string' ? erreur : '');

/**
 * Exports the given records (the rows the list shows, in their order) through the save
 * function (the application's own unless another is given). The message is the count followed by the save's message, or the save's own
 * failure message alone.
 */
export async function exporterCsv(
  module: DefinitionModule,
  fiches: readonly ValeursFiche[],
  sauvegarder: SauvegarderFichier = enregistrerFichier,
  jour: Date = new Date(),
): Promise<ResultatExportCsv> {
  const nomFichier = nomFichierCsv(module, jour);
  let resultat: ResultatEnregistrement;
  try {
    resultat = await sauvegarder(nomFichier, TYPE_MEDIA_CSV, texteEnBase64(texteCsv(module, fiches)), false);
  } catch (erreur) {
    // the save function answers its failures as values; this is the unexpected rest
    resultat = { ok: false, chemin: '', message: textesCsv.echecExport(texteErreur(erreur)) };
  }
  return {
    ok: resultat.ok,
    message: resultat.ok ? textesCsv.exportees(fiches.length) + resultat.message : resultat.message,
    lignes: resultat.ok ? fiches.length : 0,
    nomFichier,
    chemin: resultat.chemin,
  };
}
