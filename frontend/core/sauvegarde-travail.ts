// Making and restoring a backup without holding the page. For 10 000 records the content
// is some 6 MB of JSON and the file some 50 MB of text: serialising, parsing, encoding and
// writing that many records each take from a few hundred milliseconds to seconds on a
// modest machine. All of it runs in a worker of its own, which opens the database itself
// (reading the module stores, then restoring them in one transaction), so the page only
// shows the steps and receives the file in base64 a slice per message. Where no worker
// starts (no Worker at all, or one refused before it said a word) the same handler runs
// in the page.

import { isoDepuisMs, maintenantMs } from './horloge';
import { lireToutesFiches } from './lecture';
import { restaurerBase, type ResultatRestauration } from './restauration';
import {
  ITERATIONS_SAUVEGARDE,
  PhraseSauvegardeTropCourte,
  SauvegardeIllisible,
  TYPE_MEDIA_SAUVEGARDE,
  base64Ascii,
  chiffrerOctets,
  contenuDepuisOctets,
  contenuSauvegarde,
  dechiffrerOctets,
  lireEnveloppe,
  nomFichierSauvegarde,
  octetsFichierSauvegarde,
  phraseAcceptable,
  type EtapeChiffrement,
} from './sauvegarde';

export type EtapeSauvegarde = EtapeChiffrement | 'lecture-fichier' | 'restauration';

/** A step of the work; `iterations` with the key derivation, which takes most of the time. */
export interface ProgressionSauvegarde {
  etape: EtapeSauvegarde;
  iterations?: number;
}

export type SuiviSauvegarde = (progression: ProgressionSauvegarde) => void;

/** The restore itself failed after the file was read: the transaction left everything as it was. */
export class RestaurationEchouee extends Error {
  constructor(
    /** Why, in French, when it can be told; empty otherwise. */
    readonly raison: string,
  ) {
    super(raison || 'Restauration refusée par la base locale.');
    this.name = 'RestaurationEchouee';
  }
}

// ---- what passes between the page and the worker (structured clone) ------------------

export type DemandeSauvegarde =
  | { genre: 'exporter'; structure: unknown; phrase: string; iterations: number; exporteLe: string }
  | { genre: 'restaurer'; source: string | Blob; phrase: string; utilisateur: string };

type SorteEchec = 'phrase-courte' | 'illisible' | 'restauration' | 'autre';

export type ReponseSauvegarde =
  | { genre: 'progression'; progression: ProgressionSauvegarde }
  | { genre: 'morceau'; base64: string }
  | { genre: 'exporte'; octets: number }
  | { genre: 'restaure'; resultat: ResultatRestauration }
  | { genre: 'echec'; sorte: SorteEchec; message: string };

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

// Bytes of the file per base64 slice sent to the page: a multiple of 3, so that the
// slices' base64 put end to end is the base64 of the whole file; 8 MB of text each, a copy
// the page takes in a few milliseconds.
const OCTETS_PAR_MORCEAU = 3 * 2 ** 21;

// What the browser's database says when a record cannot be stored, told in the user's words.
const RAISONS_BASE: Record<string, string> = {
  DataError: 'une fiche sans identifiant valide',
  DataCloneError: 'une valeur impossible à enregistrer',
  QuotaExceededError: 'espace de stockage insuffisant',
};

function raisonRestauration(erreur: unknown): string {
  // read by name: a DOMException is not always an Error of this realm
  const { name, message } = (typeof erreur === 'object' && erreur !== null ? erreur : {}) as {
    name?: unknown;
    message?: unknown;
  };
  const nom = typeof name === 'string' ? name : '';
  if (RAISONS_BASE[nom]) return RAISONS_BASE[nom];
  // restaurerBase's own refusals are already in French; the database's others are not
  return nom === 'Error' && typeof message === 'string' ? message : '';
}

async function exporter(
  demande: Extract<DemandeSauvegarde, { genre: 'exporter' }>,
  repondre: (reponse: ReponseSauvegarde) => void,
): Promise<void> {
  const { iterations } = demande;
  const suivi = (etape: EtapeChiffrement) =>
    repondre({ genre: 'progression', progression: etape === 'derivation' ? { etape, iterations } : { etape } });
  const enveloppe = await chiffrerOctets(
    async () => {
      const fiches = await lireToutesFiches();
      const contenu = contenuSauvegarde(demande.structure, fiches, demande.exporteLe);
      return new TextEncoder().encode(JSON.stringify(contenu));
    },
    demande.phrase,
    iterations,
    suivi,
  );
  const fichier = octetsFichierSauvegarde(enveloppe);
  const ascii = new TextDecoder();
  for (let debut = 0; debut < fichier.length; debut += OCTETS_PAR_MORCEAU) {
    repondre({ genre: 'morceau', base64: ascii.decode(base64Ascii(fichier.subarray(debut, debut + OCTETS_PAR_MORCEAU))) });
  }
  repondre({ genre: 'exporte', octets: fichier.length });
}

async function restaurer(
  demande: Extract<DemandeSauvegarde, { genre: 'restaurer' }>,
  repondre: (reponse: ReponseSauvegarde) => void,
): Promise<void> {
  const suivi = (progression: ProgressionSauvegarde) => repondre({ genre: 'progression', progression });
  let contenu: unknown;
  try {
    suivi({ etape: 'lecture-fichier' });
    const { source } = demande;
    const enveloppe = lireEnveloppe(typeof source === 'string' ? source : await source.text());
    const clair = await dechiffrerOctets(enveloppe, demande.phrase, (etape) =>
      suivi(etape === 'derivation' ? { etape, iterations: enveloppe.iterations } : { etape }),
    );
    contenu = contenuDepuisOctets(clair);
  } catch (erreur) {
    throw erreur instanceof SauvegardeIllisible ? erreur : new SauvegardeIllisible(texteErreur(erreur));
  }
  suivi({ etape: 'restauration' });
  let resultat: ResultatRestauration;
  try {
    resultat = await restaurerBase(contenu, demande.utilisateur);
  } catch (erreur) {
    throw new RestaurationEchouee(raisonRestauration(erreur));
  }
  repondre({ genre: 'restaure', resultat });
}

const sorteEchec = (erreur: unknown): SorteEchec =>
  erreur instanceof PhraseSauvegardeTropCourte
    ? 'phrase-courte'
    : erreur instanceof SauvegardeIllisible
      ? 'illisible'
      : erreur instanceof RestaurationEchouee
        ? 'restauration'
        : 'autre';

/** One request, its steps and its answer, whoever carries the messages (worker or page). */
export async function traiterDemandeSauvegarde(
  demande: DemandeSauvegarde,
  repondre: (reponse: ReponseSauvegarde) => void,
): Promise<void> {
  try {
    if (demande.genre === 'exporter') await exporter(demande, repondre);
    else await restaurer(demande, repondre);
  } catch (erreur) {
    const message = erreur instanceof RestaurationEchouee ? erreur.raison : texteErreur(erreur);
    repondre({ genre: 'echec', sorte: sorteEchec(erreur), message });
  }
}

function erreurDepuis(sorte: SorteEchec, message: string): Error {
  if (sorte === 'phrase-courte') return new PhraseSauvegardeTropCourte();
  if (sorte === 'illisible') return new SauvegardeIllisible(message);
  if (sorte === 'restauration') return new RestaurationEchouee(message);
  return new Error(message);
}

// ---- the page's side -----------------------------------------------------------------

/** Where the work runs, for the tests and the benchmark. */
export type LieuTravail = 'travailleur' | 'page';

let lieuImpose: LieuTravail | undefined;

/** Forces where the work runs (the benchmark compares); undefined gives the default back. */
export function imposerLieuTravail(lieu: LieuTravail | undefined): void {
  lieuImpose = lieu;
}

type Fin = Extract<ReponseSauvegarde, { genre: 'exporte' | 'restaure' }>;

function dansLaPage(demande: DemandeSauvegarde, recevoir: (reponse: ReponseSauvegarde) => void): Promise<Fin> {
  return new Promise<Fin>((resoudre, rejeter) => {
    void traiterDemandeSauvegarde(demande, (reponse) => {
      if (reponse.genre === 'exporte' || reponse.genre === 'restaure') resoudre(reponse);
      else if (reponse.genre === 'echec') rejeter(erreurDepuis(reponse.sorte, reponse.message));
      else recevoir(reponse);
    });
  });
}

function executer(demande: DemandeSauvegarde, recevoir: (reponse: ReponseSauvegarde) => void): Promise<Fin> {
  const lieu = lieuImpose ?? (typeof Worker === 'function' ? 'travailleur' : 'page');
  if (lieu === 'page') return dansLaPage(demande, recevoir);
  return new Promise<Fin>((resoudre, rejeter) => {
    let travailleur: Worker;
    try {
      travailleur = new Worker(new URL('./sauvegarde.worker.ts', import.meta.url), { type: 'module', name: 'velkor-sauvegarde' });
    } catch {
      dansLaPage(demande, recevoir).then(resoudre, rejeter);
      return;
    }
    let entendu = false;
    const finir = () => travailleur.terminate();
    travailleur.onmessage = (evenement: MessageEvent<ReponseSauvegarde>) => {
      entendu = true;
      const reponse = evenement.data;
      if (reponse.genre === 'exporte' || reponse.genre === 'restaure') {
        finir();
        resoudre(reponse);
      } else if (reponse.genre === 'echec') {
        finir();
        rejeter(erreurDepuis(reponse.sorte, reponse.message));
      } else recevoir(reponse);
    };
    travailleur.onmessageerror = () => {
      finir();
      rejeter(new Error('Réponse illisible du travail de sauvegarde.'));
    };
    travailleur.onerror = (evenement) => {
      evenement.preventDefault();
      finir();
      // refused or not found before it said a word: the page does the work
      if (!entendu) dansLaPage(demande, recevoir).then(resoudre, rejeter);
      else rejeter(new Error(evenement.message || 'Le travail de sauvegarde s’est arrêté.'));
    };
    try {
      travailleur.postMessage(demande);
    } catch (erreur) {
      finir();
      rejeter(erreur instanceof Error ? erreur : new Error(texteErreur(erreur)));
    }
  });
}

export interface FichierSauvegarde {
  nomFichier: string;
  typeMedia: string;
  /** The file, ready for enregistrerFichier. */
  base64: string;
  /** The file's size. */
  octets: number;
}

export interface OptionsExport {
  /** The organisation settings as the screen holds them (unsaved edits and images included). */
  structure: unknown;
  phrase: string;
  /** 600 000; fewer only where tests need speed. */
  iterations?: number;
  suivi?: SuiviSauvegarde;
}

/**
 * Reads every module store, encrypts the content and writes the file. A passphrase too
 * short is refused (PhraseSauvegardeTropCourte) before anything starts.
 */
export async function exporterSauvegarde(options: OptionsExport): Promise<FichierSauvegarde> {
  if (!phraseAcceptable(options.phrase)) throw new PhraseSauvegardeTropCourte();
  const ms = maintenantMs();
  const demande: DemandeSauvegarde = {
    genre: 'exporter',
    structure: options.structure,
    phrase: options.phrase,
    iterations: options.iterations ?? ITERATIONS_SAUVEGARDE,
    exporteLe: isoDepuisMs(ms),
  };
  // the slices are put end to end as they come: no copy of the whole text on this thread
  let base64 = '';
  const fin = await executer(demande, (reponse) => {
    if (reponse.genre === 'morceau') base64 += reponse.base64;
    else if (reponse.genre === 'progression') options.suivi?.(reponse.progression);
  });
  return {
    nomFichier: nomFichierSauvegarde(ms),
    typeMedia: TYPE_MEDIA_SAUVEGARDE,
    base64,
    octets: fin.genre === 'exporte' ? fin.octets : 0,
  };
}

export interface OptionsRestauration {
  /** The file: its text, or the file itself (then read by the worker, not by the page). */
  source: string | Blob;
  phrase: string;
  /** Who restores, for the journal. */
  utilisateur: string;
  suivi?: SuiviSauvegarde;
}

/**
 * Decrypts a backup file and restores it in one transaction. Fails with
 * SauvegardeIllisible (not a backup, damaged, or the wrong passphrase: nothing was
 * touched) or RestaurationEchouee (the passphrase was right but the records could not all
 * be stored: nothing was changed either).
 */
export async function restaurerSauvegarde(options: OptionsRestauration): Promise<ResultatRestauration> {
  const demande: DemandeSauvegarde = {
    genre: 'restaurer',
    source: options.source,
    phrase: options.phrase,
    utilisateur: options.utilisateur,
  };
  const fin = await executer(demande, (reponse) => {
    if (reponse.genre === 'progression') options.suivi?.(reponse.progression);
  });
  if (fin.genre !== 'restaure') throw new Error('Réponse inattendue du travail de sauvegarde.');
  return fin.resultat;
}
