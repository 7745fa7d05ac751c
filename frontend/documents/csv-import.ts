// Importing a CSV file into a module: every row becomes a new record, written one after
// the other through the module screen's one write function (the local record store, or
// a collaborator's exchange with the main device), so the import works the same on both.
//
// A file is refused as a whole, before any write, when it is too large, unreadable,
// holds no row, leaves a double quote open or has no column the module knows. Once rows
// are written, a write that fails stops the import there: the rows before it are stored,
// those after it are not, and the message says so with the line of the file where it
// stopped, so that the student can import the remaining rows without duplicating the
// others. The work is cut into slices of a few milliseconds with the event loop given
// back between them, so the page keeps answering while thousands of rows go in; the
// progress goes out at each pause.

import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { decodage, type EncodageLu } from './csv-decodage';
import { decoupage, ficheDepuisCellules, lireCellules, numeroLigne, preparerCsv, type PreparationCsv } from './csv-lecture';
import { cederLaMain, executerEnTranches } from './csv-tranches';
import { textesCsv } from './csv-textes';

// A module's export holds a few hundred bytes per record: 10 MB is tens of thousands of
// records, far beyond a student's year. Larger files are refused before being read.
export const MAX_OCTETS_CSV = 10 * 1024 * 1024;
// Rows are written one by one; past this count an import would run for minutes.
export const MAX_LIGNES_CSV = 50_000;
// Longest stretch of work between two pauses: well under a frame's budget of input delay.
const TRANCHE_MS = 16;

/** What the write function answers: the module screen's `SourceFiches.ecrire` fits. */
export interface ResultatEcritureLigne {
  ok: boolean;
  message?: string;
}

/** Writes one new record (base version 0) into the module's table. */
export type EcrireFiche = (table: string, valeurs: ValeursFiche, versionBase: number) => Promise<ResultatEcritureLigne>;

export interface ProgressionImport {
  // rows handled so far, out of the rows of the file
  traitees: number;
  total: number;
}

export interface OptionsImport {
  surProgression?: (progression: ProgressionImport) => void;
  maxOctets?: number;
  maxLignes?: number;
}

export interface ResultatImportCsv {
  // true when every row of the file was written
  ok: boolean;
  // the line for the module's message line
  message: string;
  // rows written: the list is to be reloaded whenever this is above 0, failure or not
  ecrites: number;
  // rows of data in the file (0 when it was refused before they were counted)
  total: number;
  // the line of the file where a failed write stopped the import
  ligneArret?: number;
  encodage?: EncodageLu;
}

export type SourceCsv = Blob | ArrayBuffer | Uint8Array;

const refus = (message: string, total = 0): ResultatImportCsv => ({ ok: false, message, ecrites: 0, total });

const raisonDe = (erreur: unknown): string => {
  const texte = erreur instanceof Error ? erreur.message : typeof erreur === 'string' ? erreur : '';
  return texte.trim().replace(/[.\s]+$/, '') || textesCsv.raisonInconnue;
};

async function octetsDe(source: SourceCsv): Promise<Uint8Array> {
  if (source instanceof Uint8Array) return source;
  if (source instanceof ArrayBuffer) return new Uint8Array(source);
  return new Uint8Array(await source.arrayBuffer());
}

const tailleDe = (source: SourceCsv) => (source instanceof Blob ? source.size : source.byteLength);

export async function importerCsv(
  module: DefinitionModule,
  source: SourceCsv,
  ecrire: EcrireFiche,
  options: OptionsImport = {},
): Promise<ResultatImportCsv> {
  const { surProgression, maxOctets = MAX_OCTETS_CSV, maxLignes = MAX_LIGNES_CSV } = options;
  const taille = tailleDe(source);
  if (taille > maxOctets) return refus(textesCsv.tropVolumineux(taille, maxOctets));

  let texte: string;
  let encodage: EncodageLu;
  let preparation: PreparationCsv;
  try {
    ({ texte, encodage } = await executerEnTranches(decodage(await octetsDe(source)), TRANCHE_MS));
    preparation = preparerCsv(module, texte, await executerEnTranches(decoupage(texte), TRANCHE_MS));
  } catch {
    return refus(textesCsv.illisible);
  }
  if (!preparation.ok) return refus(preparation.message);
  const { colonnes, separateur, lignes } = preparation;
  const total = lignes.length;
  if (total > maxLignes) return refus(textesCsv.tropDeLignes(total, maxLignes), total);

  let ecrites = 0;
  let pause = performance.now();
  surProgression?.({ traitees: 0, total });
  for (const ligne of lignes) {
    let raison: string | null = null;
    try {
      const fiche = ficheDepuisCellules(module, colonnes, lireCellules(ligne.texte, separateur));
      const resultat = await ecrire(module.table, fiche, 0);
      if (resultat.ok) ecrites++;
      else raison = raisonDe(resultat.message ?? textesCsv.refusee);
    } catch (erreur) {
      raison = raisonDe(erreur);
    }
    if (raison !== null) {
      const ligneArret = numeroLigne(texte, ligne.debut);
      return { ok: false, message: textesCsv.interrompu(ecrites, ligneArret, raison), ecrites, total, ligneArret, encodage };
    }
    if (performance.now() - pause >= TRANCHE_MS) {
      surProgression?.({ traitees: ecrites, total });
      await cederLaMain();
      pause = performance.now();
    }
  }
  surProgression?.({ traitees: total, total });
  return { ok: true, message: textesCsv.importees(ecrites), ecrites, total, encodage };
}
