// Importing a CSV file into a module: every row becomes a new record. On the main device
// the rows are written all at once, in one transaction (the write function for many
// records the module screen hands over): the whole file is imported or, when anything
// fails, nothing of it, and the same file can simply be imported again. A collaborator's
// rows go one after the other through the screen's one write function (each is a change
// sent to the main device).
//
// A file is refused as a whole, before any write, when it is too large, unreadable,
// holds no row, leaves a double quote open or has no column the module knows. When rows
// go one by one, a write that fails stops the import there: the rows before it are
// stored, those after it are not, and the message says so with the line of the file where
// it stopped, so that the student can import the remaining rows without duplicating the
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
// Past this count an import would hold the page's memory and the student's patience.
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

/** What a write of all the rows at once answers; `rang` (from 0) names the row at fault. */
export type ResultatEcritureLot = { ok: true; ecrites: number } | { ok: false; message?: string; rang?: number };

/** Writes all the rows as new records, all or none, telling how many are written as it goes. */
export type EcrireLot = (
  table: string,
  lignes: readonly ValeursFiche[],
  surProgression: (ecrites: number, total: number) => void,
) => Promise<ResultatEcritureLot>;

export interface ProgressionImport {
  // rows handled so far, out of the rows of the file
  traitees: number;
  total: number;
}

export interface OptionsImport {
  surProgression?: (progression: ProgressionImport) => void;
  /** When given, the rows are written with it, all or none, instead of one by one. */
  ecrireLot?: EcrireLot;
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
  const { surProgression, ecrireLot, maxOctets = MAX_OCTETS_CSV, maxLignes = MAX_LIGNES_CSV } = options;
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
  if (ecrireLot) return importerEnLot(module, texte, encodage, preparation, ecrireLot, surProgression);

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

// All the rows built first (a row that cannot be read refuses the file), then written in
// one go: either the whole file is imported or nothing of it is.
async function importerEnLot(
  module: DefinitionModule,
  texte: string,
  encodage: EncodageLu,
  { colonnes, separateur, lignes }: Extract<PreparationCsv, { ok: true }>,
  ecrireLot: EcrireLot,
  surProgression: OptionsImport['surProgression'],
): Promise<ResultatImportCsv> {
  const total = lignes.length;
  const annule = (raison: string, rang?: number): ResultatImportCsv => {
    const ligne = rang === undefined || !lignes[rang] ? undefined : numeroLigne(texte, lignes[rang].debut);
    return {
      ok: false,
      message: textesCsv.annule(raison, ligne),
      ecrites: 0,
      total,
      ...(ligne !== undefined && { ligneArret: ligne }),
      encodage,
    };
  };

  surProgression?.({ traitees: 0, total });
  const fiches: ValeursFiche[] = [];
  let pause = performance.now();
  for (const [rang, ligne] of lignes.entries()) {
    try {
      fiches.push(ficheDepuisCellules(module, colonnes, lireCellules(ligne.texte, separateur)));
    } catch (erreur) {
      return annule(raisonDe(erreur), rang);
    }
    if (performance.now() - pause >= TRANCHE_MS) {
      await cederLaMain();
      pause = performance.now();
    }
  }

  let resultat: ResultatEcritureLot;
  try {
    resultat = await ecrireLot(module.table, fiches, (ecrites) => surProgression?.({ traitees: ecrites, total }));
  } catch (erreur) {
    resultat = { ok: false, message: raisonDe(erreur) };
  }
  if (!resultat.ok) return annule(raisonDe(resultat.message ?? textesCsv.refusee), resultat.rang);
  surProgression?.({ traitees: total, total });
  return { ok: true, message: textesCsv.importees(resultat.ecrites), ecrites: resultat.ecrites, total, encodage };
}
