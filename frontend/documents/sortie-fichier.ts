// The one way a file leaves the front end: PDFs, CSV files, backups, synchronisation
// packages and certificates all go through `enregistrerFichier`. Inside the desktop
// window the host writes the file into the application's folder under the user's
// Documents (and never over a file already there: it answers with the name it chose);
// anywhere else (a collaborator's browser) the file becomes a download. Which path
// applies depends only on whether the host bridge is present. A failure comes back as a
// result, never as an exception.

import { identiteApplication } from '../core/identite';
import { cederLaMain } from '../core/taches';
import { hoteDisponible, invoquer } from '../hote/hote';

export interface ResultatEnregistrement {
  ok: boolean;
  /** The full path the host wrote, or in a browser the downloaded file's name; empty on failure. */
  chemin: string;
  message: string;
}

export const textesSortieFichier = {
  enregistre: (chemin: string) => `Fichier enregistré dans : ${chemin}`,
  echecHote: (erreur: string) => `Échec d'enregistrement Windows : ${erreur}`,
  telecharge: (nomFichier: string) => `Fichier « ${nomFichier} » téléchargé.`,
  echecTelechargement: (erreur: string) => `Échec du téléchargement : ${erreur}`,
} as const;

/**
 * How long the download's object address stays valid after the click: the browser may
 * start reading the file only once the click has been handled.
 */
export const DELAI_LIBERATION_ADRESSE_MS = 1500;

const DOSSIER_PAR_DEFAUT = 'VELKOR';

/**
 * The application folder's name as the host receives it: accents dropped from their
 * letters, then every character other than A–Z, a–z, 0–9, space, "_" and "-" removed,
 * trimmed; "VELKOR" when nothing is left. The host cleans the name again on its side.
 */
export function nomDossierApplication(nom: string = identiteApplication.nom): string {
  const nettoye = nom
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return nettoye || DOSSIER_PAR_DEFAUT;
}

// btoa and atob work on "binary strings" (one character per byte); the chunks keep
// String.fromCharCode's argument list short on files of several megabytes.
const TAILLE_TRONCON = 0x8000;

/** Base64 of the text's UTF-8 bytes (what CSV files and JSON packages are saved as). */
export function texteEnBase64(texte: string): string {
  return octetsEnBase64(new TextEncoder().encode(texte));
}

export function octetsEnBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TAILLE_TRONCON) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TAILLE_TRONCON));
  }
  return btoa(binaire);
}

/** The bytes of standard base64 text (white space ignored); throws on any other character. */
export function base64EnOctets(base64: string): Uint8Array<ArrayBuffer> {
  const binaire = atob(base64);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/**
 * Saves a file. `nomFichier` is used as it is (the host makes it safe and unique);
 * `ouvrirApres` asks the host to open the file with the system's default program, and
 * has no effect in a browser.
 */
export async function enregistrerFichier(
  nomFichier: string,
  typeMedia: string,
  contenuBase64: ContenuBase64,
  ouvrirApres = false,
): Promise<ResultatEnregistrement> {
  if (hoteDisponible()) {
    try {
      const chemin = await invoquer('enregistrer_fichier_local', {
        dossierApp: nomDossierApplication(),
        nomFichier,
        contenuBase64,
        ouvrirApres,
      });
      return { ok: true, chemin, message: textesSortieFichier.enregistre(chemin) };
    } catch (erreur) {
      // A refusal is reported as it is; downloading instead would hide a file the
      // student expects in Documents somewhere else.
      return { ok: false, chemin: '', message: textesSortieFichier.echecHote(texteErreur(erreur)) };
    }
  }
  return telecharger(nomFichier, typeMedia, contenuBase64);
}

/**
 * A file's base64: whole, or in parts put end to end. A large file (a backup runs to some
 * 70 MB of base64) stays in its parts on the page: joining them into one string alone
 * would hold the page a quarter of a second. Parts still being written (an async
 * iterable) are handed on as they come, each as text or as the text's ASCII bytes (as a
 * worker wrote them: the host takes them without the page making a string of them); if
 * their source fails, no file is saved.
 */
export type ContenuBase64 = string | readonly string[] | AsyncIterable<string | Uint8Array>;

// Base64 characters decoded per task when a download is made: decoding a backup at once
// would hold the page for the better part of a second.
const CARACTERES_PAR_ETAPE = 1 << 20;

/**
 * The bytes of base64 text as a Blob, decoded a slice per task. White space is dropped
 * from each slice and the characters that do not make a whole group of four wait for
 * the next one, so the slices decode as the whole text would.
 */
async function blobDepuisBase64(contenu: ContenuBase64, typeMedia: string): Promise<Blob> {
  // each slice's bytes become a Blob of their own at once: the whole is then made of them
  // without copying tens of MB in one go
  const parties: Blob[] = [];
  const ajouter = (base64: string) => parties.push(new Blob([base64EnOctets(base64)]));
  let reste = '';
  let premiere = true;
  const ascii = new TextDecoder();
  for await (const morceau of typeof contenu === 'string' ? [contenu] : contenu) {
    const partie = typeof morceau === 'string' ? morceau : ascii.decode(morceau);
    for (let debut = 0; debut < partie.length; debut += CARACTERES_PAR_ETAPE) {
      if (!premiere) await cederLaMain();
      premiere = false;
      const tranche = reste + partie.slice(debut, debut + CARACTERES_PAR_ETAPE).replace(/[\t\n\f\r ]+/g, '');
      const coupe = tranche.length - (tranche.length % 4);
      ajouter(tranche.slice(0, coupe));
      reste = tranche.slice(coupe);
    }
  }
  // a last group without its padding, read as the whole text would be (or refused as it would)
  if (reste) ajouter(reste);
  return new Blob(parties, { type: typeMedia });
}

async function telecharger(nomFichier: string, typeMedia: string, contenuBase64: ContenuBase64): Promise<ResultatEnregistrement> {
  let adresse: string | undefined;
  try {
    const fichier = await blobDepuisBase64(contenuBase64, typeMedia);
    adresse = URL.createObjectURL(fichier);
    const lien = document.createElement('a');
    lien.href = adresse;
    lien.download = nomFichier;
    lien.rel = 'noopener';
    lien.style.display = 'none';
    document.body.appendChild(lien);
    try {
      lien.click();
    } finally {
      lien.remove();
    }
    const aLiberer = adresse;
    setTimeout(() => URL.revokeObjectURL(aLiberer), DELAI_LIBERATION_ADRESSE_MS);
    return { ok: true, chemin: nomFichier, message: textesSortieFichier.telecharge(nomFichier) };
  } catch (erreur) {
    if (adresse !== undefined) URL.revokeObjectURL(adresse);
    return { ok: false, chemin: '', message: textesSortieFichier.echecTelechargement(texteErreur(erreur)) };
  }
}
