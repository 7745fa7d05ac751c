// Building a PDF from the page: the work goes to the PDF worker (one, started on the first
// PDF and stopped after a while without work), and the page only follows its progress.
// Where no worker can start (no Worker at all, or a worker refused by the page's policy
// or its loader) the same module runs in the page instead, loaded on demand like the
// worker: nothing of the PDF engine is part of the start-up bundle.

import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import type { DonneesDocument } from '../document';
import type { DonneesTitre } from './titre';
import {
  SYMBOLE_TRAITEMENT,
  texteErreur,
  type DemandePdf,
  type ProgressionPdf,
  type ReponsePdf,
  type SuiviProgression,
  type TraiterDemande,
} from './protocole';
import adresseTravailleur from './travailleur-pdf.ts?worker&url';

export type { ProgressionPdf, SuiviProgression };

export interface OptionsConstruction {
  /** Called as the PDF comes along (steps and share of the work done). */
  progression?: SuiviProgression;
}

/** How long an idle worker is kept (its engine and fonts stay loaded for the next PDF). */
export const REPOS_TRAVAILLEUR_MS = 30_000;

type Demande = DemandePdf extends infer D ? (D extends DemandePdf ? Omit<D, 'id'> : never) : never;

interface Attente {
  demande: Demande;
  progression: SuiviProgression;
  resoudre: (base64: string) => void;
  rejeter: (erreur: Error) => void;
}

let travailleur: Worker | null = null;
let demarre = false;
let dansLaPageSeulement = false;
let prochainId = 1;
const attentes = new Map<number, Attente>();
let repos: ReturnType<typeof setTimeout> | undefined;

/** The document data laid out and written as a PDF; the PDF in base64. */
export function construirePdf(donnees: DonneesDocument, options: OptionsConstruction = {}): Promise<string> {
  return demander({ genre: 'document', donnees }, options.progression);
}

/** A ready definition (plain data, no function member) written as a PDF; base64. */
export function construirePdfDefinition(definition: TDocumentDefinitions, options: OptionsConstruction = {}): Promise<string> {
  return demander({ genre: 'definition', definition }, options.progression);
}

/** A training title (certificate or diploma) laid out and written as a PDF; base64. */
export function construirePdfTitre(titre: DonneesTitre, options: OptionsConstruction = {}): Promise<string> {
  return demander({ genre: 'titre', titre }, options.progression);
}

function demander(demande: Demande, progression: SuiviProgression = () => undefined): Promise<string> {
  if (dansLaPageSeulement || typeof Worker !== 'function') return dansLaPage(demande, progression);
  return new Promise<string>((resoudre, rejeter) => {
    const id = prochainId++;
    attentes.set(id, { demande, progression, resoudre, rejeter });
    try {
      clearTimeout(repos);
      obtenirTravailleur().postMessage({ ...demande, id });
    } catch {
      attentes.delete(id);
      if (!demarre) basculerDansLaPage();
      // a worker that never started, or data it cannot take: the page does it
      dansLaPage(demande, progression).then(resoudre, rejeter);
    }
  });
}

function obtenirTravailleur(): Worker {
  if (travailleur) return travailleur;
  const nouveau = new Worker(adresseTravailleur, { type: 'module', name: 'velkor-pdf' });
  nouveau.addEventListener('message', (evenement: MessageEvent<ReponsePdf>) => recevoir(evenement.data));
  nouveau.addEventListener('error', (evenement) => {
    evenement.preventDefault();
    if (!demarre) {
      // refused or not found before it said a word: every PDF is built in the page
      basculerDansLaPage();
      return;
    }
    arreter(new Error(evenement.message || 'Le générateur PDF s’est arrêté.'));
  });
  travailleur = nouveau;
  return nouveau;
}

function recevoir(reponse: ReponsePdf): void {
  if (reponse.genre === 'pret') {
    demarre = true;
    return;
  }
  const attente = attentes.get(reponse.id);
  if (!attente) return;
  if (reponse.genre === 'progression') {
    attente.progression(reponse.progression);
    return;
  }
  attentes.delete(reponse.id);
  if (reponse.genre === 'pdf') attente.resoudre(reponse.base64);
  else attente.rejeter(new Error(reponse.message));
  if (attentes.size === 0) repos = setTimeout(() => arreter(), REPOS_TRAVAILLEUR_MS);
}

/** Stops the worker; what it still had to do fails with `erreur`. */
function arreter(erreur?: Error): void {
  clearTimeout(repos);
  travailleur?.terminate();
  travailleur = null;
  demarre = false;
  const restantes = [...attentes.values()];
  attentes.clear();
  for (const attente of restantes) attente.rejeter(erreur ?? new Error('Le générateur PDF s’est arrêté.'));
}

function basculerDansLaPage(): void {
  dansLaPageSeulement = true;
  clearTimeout(repos);
  travailleur?.terminate();
  travailleur = null;
  const restantes = [...attentes.values()];
  attentes.clear();
  for (const a of restantes) dansLaPage(a.demande, a.progression).then(a.resoudre, a.rejeter);
}

async function dansLaPage(demande: Demande, progression: SuiviProgression): Promise<string> {
  await import(/* @vite-ignore */ adresseTravailleur);
  const traiter = (globalThis as Record<symbol, unknown>)[SYMBOLE_TRAITEMENT] as TraiterDemande | undefined;
  if (!traiter) throw new Error('Le générateur PDF est introuvable.');
  return new Promise<string>((resoudre, rejeter) => {
    void traiter({ ...demande, id: 0 }, (reponse) => {
      if (reponse.genre === 'progression') progression(reponse.progression);
      else if (reponse.genre === 'pdf') resoudre(reponse.base64);
      else if (reponse.genre === 'echec') rejeter(new Error(reponse.message));
    });
  }).catch((erreur: unknown) => Promise.reject(erreur instanceof Error ? erreur : new Error(texteErreur(erreur))));
}

/** Where the PDFs are being built, for the tests and the benchmarks. */
export const modeConstruction = (): 'travailleur' | 'page' =>
  dansLaPageSeulement || typeof Worker !== 'function' ? 'page' : 'travailleur';
