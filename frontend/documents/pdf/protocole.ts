// What passes between the page and the PDF worker: plain data only (structured clone).
// A request carries the document data, or a ready definition without functions; the
// worker says once that it has started, then answers each request with progress reports,
// then the PDF as base64 or the text of its failure.

import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import type { DonneesDocument } from '../document';
import type { DonneesTitre } from './titre';

export type EtapePdf = 'chargement' | 'images' | 'mise-en-page' | 'rendu' | 'termine';

/** How far a PDF has come: the step, and the share of the whole work done (0 to 1). */
export interface ProgressionPdf {
  etape: EtapePdf;
  part: number;
}

export type SuiviProgression = (progression: ProgressionPdf) => void;

export type DemandePdf =
  | { id: number; genre: 'document'; donnees: DonneesDocument }
  | { id: number; genre: 'definition'; definition: TDocumentDefinitions }
  | { id: number; genre: 'titre'; titre: DonneesTitre };

export type ReponsePdf =
  | { id: 0; genre: 'pret' }
  | { id: number; genre: 'progression'; progression: ProgressionPdf }
  | { id: number; genre: 'pdf'; base64: string }
  | { id: number; genre: 'echec'; message: string };

/** Where each step starts in the share of the work: laying out and drawing take most. */
export const DEBUT_ETAPE: Record<EtapePdf, number> = {
  chargement: 0,
  images: 0.05,
  'mise-en-page': 0.1,
  rendu: 0.6,
  termine: 1,
};

/** The drawing step's own progress (0 to 1) as a share of the whole work. */
export const partRendu = (fraction: number) =>
  DEBUT_ETAPE.rendu + (DEBUT_ETAPE.termine - DEBUT_ETAPE.rendu) * Math.min(1, Math.max(0, fraction));

export const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/** Where the worker's file leaves its handler when it is loaded in a page (see travailleur-pdf.ts). */
export const SYMBOLE_TRAITEMENT = Symbol.for('velkor.documents.pdf.traiterDemande');

export type TraiterDemande = (demande: DemandePdf, repondre: (reponse: ReponsePdf) => void) => Promise<void>;
