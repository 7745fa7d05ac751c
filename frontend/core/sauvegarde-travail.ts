// Making and restoring a backup without holding the page. For 10 000 records the content
// is some 6 MB of JSON and the file some 50 MB of text: serialising, parsing, encoding and
// writing that many records each take from a few hundred milliseconds to seconds on a
// modest machine. All of it runs in a worker of its own, started when the dialog opens,
// which opens the database itself (reading the module stores, then restoring them in one
// transaction). The page only shows the steps, hands over the file (or its text, a slice
// per message) and receives the new file's base64 a slice per message, each slice's
// bytes moved rather than copied. Where no worker starts (no Worker at all, one refused
// before it said a word, one without the database or Web Crypto) the same handler runs in
// the page.

import { creerFlux } from './flux';
import { isoDepuisMs, maintenantMs } from './horloge';
import { ouvrirBase } from './base';
import { tablesModules } from './catalogue';
import { restaurerBase, type ResultatRestauration } from './restauration';
import { membrePropre } from './objet';
import {
  ITERATIONS_SAUVEGARDE,
  PhraseSauvegardeTropCourte,
  SauvegardeIllisible,
  TYPE_MEDIA_SAUVEGARDE,
  base64FichierSauvegarde,
  chiffrerOctets,
  contenuDepuisOctets,
  contenuSauvegarde,
  dechiffrerOctets,
  lireEnveloppe,
  nomFichierSauvegarde,
  phraseAcceptable,
  sauvegardesDisponibles,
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

/**
 * What the page posts to the worker: a request, or first the file's text a slice at a
 * time (each slice acknowledged before the next goes: copying 50 MB of text in one
 * message holds the page for a good while), then the restore of the text so sent.
 */
export type MessageVersTravailleur =
  | DemandeSauvegarde
  | { genre: 'morceau-texte'; texte: string }
  | { genre: 'restaurer-texte-envoye'; phrase: string; utilisateur: string };

export type ReponseSauvegarde =
  | { genre: 'recu' }
  /** This worker lacks what the work needs (Web Crypto, the database): the page does it. */
  | { genre: 'incapable' }
  | { genre: 'progression'; progression: ProgressionSauvegarde }
  /** A slice of the file's base64, as ASCII bytes (moved, not copied, out of the worker). */
  | { genre: 'morceau'; base64: Uint8Array<ArrayBuffer> }
  | { genre: 'exporte' }
  | { genre: 'restaure'; resultat: ResultatRestauration }
  | { genre: 'echec'; sorte: SorteEchec; message: string };

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

// Characters of the file's text per message to the worker (some 4 MB).
const CARACTERES_PAR_MORCEAU = 2 ** 22;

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
  const raison = membrePropre(RAISONS_BASE, nom);
  if (raison) return raison;
  // restaurerBase's own refusals are already in French; the database's others are not
  return nom === 'Error' && typeof message === 'string' ? message : '';
}

/**
 * The content's compact JSON as UTF-8, JSON.stringify(contenuSauvegarde(...)) byte for
 * byte. The module stores are read in one transaction, and each one's records are
 * written out as soon as they arrive, while the database still reads the next stores.
 */
async function octetsContenu(structure: unknown, exporteLe: string): Promise<Uint8Array<ArrayBuffer>> {
  const tete = contenuSauvegarde(structure, {}, exporteLe);
  for (const table of tablesModules) delete tete[table];
  const encodeur = new TextEncoder();
  const base = await ouvrirBase();
  const tx = base.transaction([...tablesModules], 'readonly');
  const parties = await Promise.all(
    tablesModules.map(async (table) => {
      const fiches: unknown[] = await tx.objectStore(table).getAll();
      return encodeur.encode(`,${JSON.stringify(table)}:${JSON.stringify(fiches)}`);
    }),
  );
  await tx.done;
  const morceaux = [encodeur.encode(JSON.stringify(tete).slice(0, -1)), ...parties, encodeur.encode('}')];
  const octets = new Uint8Array(morceaux.reduce((n, m) => n + m.length, 0));
  let p = 0;
  for (const morceau of morceaux) {
    octets.set(morceau, p);
    p += morceau.length;
  }
  return octets;
}

async function exporter(
  demande: Extract<DemandeSauvegarde, { genre: 'exporter' }>,
  repondre: (reponse: ReponseSauvegarde) => void,
): Promise<void> {
  const { iterations } = demande;
  const suivi = (etape: EtapeChiffrement) =>
    repondre({ genre: 'progression', progression: etape === 'derivation' ? { etape, iterations } : { etape } });
  const enveloppe = await chiffrerOctets(
    () => octetsContenu(demande.structure, demande.exporteLe),
    demande.phrase,
    iterations,
    suivi,
  );
  // the file's base64, slice by slice: the page receives the first slices while the next are written
  for (const base64 of base64FichierSauvegarde(enveloppe)) repondre({ genre: 'morceau', base64 });
  repondre({ genre: 'exporte' });
}

/** The request's file, read; its text is let go at once: the records about to be written need the room. */
async function enveloppeDe(demande: Extract<DemandeSauvegarde, { genre: 'restaurer' }>) {
  const { source } = demande;
  demande.source = '';
  return lireEnveloppe(typeof source === 'string' ? source : await source.text());
}

async function restaurer(
  demande: Extract<DemandeSauvegarde, { genre: 'restaurer' }>,
  repondre: (reponse: ReponseSauvegarde) => void,
): Promise<void> {
  const suivi = (progression: ProgressionSauvegarde) => repondre({ genre: 'progression', progression });
  let contenu: unknown;
  try {
    suivi({ etape: 'lecture-fichier' });
    const enveloppe = await enveloppeDe(demande);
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

export interface PorteeTravailleur {
  onmessage: ((evenement: MessageEvent<MessageVersTravailleur>) => void) | null;
  postMessage(reponse: ReponseSauvegarde, transfert: Transferable[]): void;
}

/**
 * Whether a worker can do the work here. A browser engine may give pages, and not their
 * workers, the database or Web Crypto (or refuse the database to a worker under some
 * address schemes): the page then does the work itself rather than fail.
 */
async function travailleurCapable(): Promise<boolean> {
  if (!sauvegardesDisponibles()) return false;
  try {
    await ouvrirBase();
    return true;
  } catch {
    return false;
  }
}

/** The worker's side: gathers the text sent in slices, and runs each request. */
export function servirTravailleur(portee: PorteeTravailleur, capable: () => Promise<boolean> = travailleurCapable): void {
  const morceaux: string[] = [];
  const repondre = (reponse: ReponseSauvegarde) =>
    portee.postMessage(reponse, reponse.genre === 'morceau' ? [reponse.base64.buffer] : []);
  const traiter = async (demande: DemandeSauvegarde) => {
    if (await capable()) await traiterDemandeSauvegarde(demande, repondre);
    else repondre({ genre: 'incapable' });
  };
  portee.onmessage = ({ data: message }) => {
    if (message.genre === 'morceau-texte') {
      morceaux.push(message.texte);
      repondre({ genre: 'recu' });
      return;
    }
    const demande: DemandeSauvegarde =
      message.genre === 'restaurer-texte-envoye'
        ? { genre: 'restaurer', source: morceaux.splice(0).join(''), phrase: message.phrase, utilisateur: message.utilisateur }
        : message;
    void traiter(demande);
  };
}

/** The messages that carry a request to the worker, a long text cut into slices. */
function messagesPour(demande: DemandeSauvegarde): MessageVersTravailleur[] {
  if (demande.genre !== 'restaurer' || typeof demande.source !== 'string') return [demande];
  const texte = demande.source;
  if (texte.length <= CARACTERES_PAR_MORCEAU) return [demande];
  const messages: MessageVersTravailleur[] = [];
  for (let debut = 0; debut < texte.length; debut += CARACTERES_PAR_MORCEAU) {
    messages.push({ genre: 'morceau-texte', texte: texte.slice(debut, debut + CARACTERES_PAR_MORCEAU) });
  }
  messages.push({ genre: 'restaurer-texte-envoye', phrase: demande.phrase, utilisateur: demande.utilisateur });
  return messages;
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
      else if (reponse.genre !== 'recu' && reponse.genre !== 'incapable') recevoir(reponse);
    });
  });
}

interface TravailleurDemarre {
  travailleur: Worker;
  /** Refused or not found before it could be given any work. */
  refuse: boolean;
}

function demarrerTravailleur(): TravailleurDemarre | null {
  try {
    const travailleur = new Worker(new URL('./sauvegarde.worker.ts', import.meta.url), {
      type: 'module',
      name: 'velkor-sauvegarde',
    });
    const demarre = { travailleur, refuse: false };
    travailleur.onerror = (evenement) => {
      evenement.preventDefault();
      demarre.refuse = true;
    };
    return demarre;
  } catch {
    return null;
  }
}

// A worker started ahead (when the backup dialog opens), waiting for its one request:
// loading its code and starting it no longer delays the work once the user submits.
let enAttente: TravailleurDemarre | null = null;

const lieuDuTravail = (): LieuTravail => lieuImpose ?? (typeof Worker === 'function' ? 'travailleur' : 'page');

/**
 * Starts the backup worker ahead of a request; the returned function stops it if no
 * request took it. Does nothing where the work runs in the page.
 */
export function preparerSauvegarde(): () => void {
  if (lieuDuTravail() === 'page') return () => undefined;
  enAttente ??= demarrerTravailleur();
  const prepare = enAttente;
  return () => {
    if (prepare && enAttente === prepare) {
      prepare.travailleur.terminate();
      enAttente = null;
    }
  };
}

function executer(demande: DemandeSauvegarde, recevoir: (reponse: ReponseSauvegarde) => void): Promise<Fin> {
  if (lieuDuTravail() === 'page') return dansLaPage(demande, recevoir);
  const demarre = enAttente ?? demarrerTravailleur();
  enAttente = null;
  if (!demarre || demarre.refuse) {
    demarre?.travailleur.terminate();
    return dansLaPage(demande, recevoir);
  }
  const { travailleur } = demarre;
  return new Promise<Fin>((resoudre, rejeter) => {
    let entendu = false;
    const finir = () => travailleur.terminate();
    const messages = messagesPour(demande);
    let envoyes = 0;
    // one message at a time, each in a task of its own; a refusal (data the worker cannot take) fails the request
    const envoyerSuivant = () => {
      try {
        travailleur.postMessage(messages[envoyes++]);
      } catch (erreur) {
        finir();
        rejeter(erreur instanceof Error ? erreur : new Error(texteErreur(erreur)));
      }
    };
    travailleur.onmessage = (evenement: MessageEvent<ReponseSauvegarde>) => {
      entendu = true;
      const reponse = evenement.data;
      if (reponse.genre === 'recu') envoyerSuivant();
      else if (reponse.genre === 'incapable') {
        finir();
        dansLaPage(demande, recevoir).then(resoudre, rejeter);
      } else if (reponse.genre === 'exporte' || reponse.genre === 'restaure') {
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
    envoyerSuivant();
  });
}

export interface FichierSauvegarde {
  nomFichier: string;
  typeMedia: string;
  /**
   * The file's base64 in the parts it was written in, ready for enregistrerFichier: the
   * page never joins them (70 MB of text made one string holds it a quarter of a second).
   */
  base64: readonly string[];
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

/** An export under way, its file handed on a slice at a time as the worker writes it. */
export interface ExportEnFlux {
  nomFichier: string;
  typeMedia: string;
  /**
   * The file's base64 in the parts it is written in, each one as soon as it is there and
   * as the ASCII bytes the worker wrote (enregistrerFichier sends them on to the host
   * meanwhile, and the page never makes 70 MB of text of them); read once. It fails as
   * the export does.
   */
  base64: AsyncIterable<Uint8Array<ArrayBuffer>>;
  /** The file's size once it is all written; rejects as exporterSauvegarde does. */
  fin: Promise<{ octets: number }>;
}

/**
 * Starts the export; the file's parts come as they are written (see ExportEnFlux). A
 * passphrase too short is refused at once (PhraseSauvegardeTropCourte, thrown) before
 * anything starts.
 */
export function exporterSauvegardeEnFlux(options: OptionsExport): ExportEnFlux {
  if (!phraseAcceptable(options.phrase)) throw new PhraseSauvegardeTropCourte();
  const ms = maintenantMs();
  const demande: DemandeSauvegarde = {
    genre: 'exporter',
    structure: options.structure,
    phrase: options.phrase,
    iterations: options.iterations ?? ITERATIONS_SAUVEGARDE,
    exporteLe: isoDepuisMs(ms),
  };
  const base64 = creerFlux<Uint8Array<ArrayBuffer>>();
  let caracteres = 0;
  let egaux = 0; // the padding at the end of the last slice
  const fin = executer(demande, (reponse) => {
    if (reponse.genre === 'morceau') {
      const tranche = reponse.base64;
      base64.pousser(tranche);
      caracteres += tranche.length;
      if (tranche.length > 0) egaux = (tranche.at(-1) === 0x3d ? 1 : 0) + (tranche.at(-2) === 0x3d ? 1 : 0);
    } else if (reponse.genre === 'progression') options.suivi?.(reponse.progression);
  }).then(
    () => {
      base64.fermer();
      return { octets: (caracteres / 4) * 3 - egaux };
    },
    (erreur: unknown) => {
      base64.echouer(erreur);
      throw erreur;
    },
  );
  // a reader of the parts alone learns of a failure from them
  fin.catch(() => undefined);
  return { nomFichier: nomFichierSauvegarde(ms), typeMedia: TYPE_MEDIA_SAUVEGARDE, base64, fin };
}

/**
 * Reads every module store, encrypts the content and writes the file. A passphrase too
 * short is refused (PhraseSauvegardeTropCourte) before anything starts.
 */
export async function exporterSauvegarde(options: OptionsExport): Promise<FichierSauvegarde> {
  const envoi = exporterSauvegardeEnFlux(options);
  // Each slice becomes text as it comes (a task of some tens of milliseconds at most,
  // while the worker writes the next one); the texts stay apart (see FichierSauvegarde).
  const base64: string[] = [];
  const ascii = new TextDecoder();
  for await (const partie of envoi.base64) base64.push(ascii.decode(partie));
  const { octets } = await envoi.fin;
  return { nomFichier: envoi.nomFichier, typeMedia: envoi.typeMedia, base64, octets };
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
