// The encrypted backup measured inside the browser: export and restore of the records
// through the application's functions (the backup worker), the file's hand-over to the
// host, and the baseline the export is compared with, all in the same page and run.

import * as core from '../../../frontend/core';
import { ecrireTout, ensemble } from '../../../frontend/core/requetes';
import { ITERATIONS_SAUVEGARDE } from '../../../frontend/core/sauvegarde';
import {
  exporterSauvegarde,
  exporterSauvegardeEnFlux,
  imposerLieuTravail,
  preparerSauvegarde,
  restaurerSauvegarde,
  type FichierSauvegarde,
} from '../../../frontend/core/sauvegarde-travail';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../../../frontend/core/structure';
import { base64EnOctets, enregistrerFichier } from '../../../frontend/documents/sortie-fichier';
import { dansTransaction } from '../../../frontend/core/transaction';
import { chronometrer, fichesRealistes, installerPontHote, retirerPontHote, type Tache } from '../../outils/page-mesures';

const PHRASE = 'Ma phrase de sauvegarde';

// A logo and a signature as the settings keep them: data addresses of some tens of kB.
function structureAvecImages(): Structure {
  const image = (octets: number) => `data:image/png;base64,${btoa(String.fromCharCode(...core.octetsAleatoires(octets)))}`;
  return {
    ...STRUCTURE_PAR_DEFAUT,
    nomOrganisme: 'Université Marien Ngouabi',
    afficherLogo: true,
    logoDataUrl: image(40_000),
    apposerSignature: true,
    signatureDataUrl: image(20_000),
  };
}

/** The AES-GCM key of the passphrase, derived at the backup's 600 000 rounds. */
async function cleAes(sel: Uint8Array<ArrayBuffer>, usage: 'encrypt' | 'decrypt'): Promise<CryptoKey> {
  const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(PHRASE), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations: ITERATIONS_SAUVEGARDE },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    [usage],
  );
}

/**
 * The baseline: what any encrypted export of this content must do at the least. The key
 * derivation at 600 000 rounds, AES-GCM over the same compact JSON bytes, and one
 * JSON.stringify of the ciphertext as an array of numbers with the file's indentation.
 */
async function minimumChiffrement(clair: Uint8Array<ArrayBuffer>, nombres: number[]): Promise<void> {
  const sel = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, await cleAes(sel, 'encrypt'), clair);
  if (JSON.stringify(nombres, null, 2).length < nombres.length) throw new Error('référence tronquée');
}

/** What a restore of this content must do at the least: decrypt it, and put its records back in one transaction. */
interface EntreesRestauration {
  sel: Uint8Array<ArrayBuffer>;
  iv: Uint8Array<ArrayBuffer>;
  chiffre: ArrayBuffer;
  fiches: Record<string, unknown[]>;
}

/**
 * The restore's baseline: the key derivation at 600 000 rounds and AES-GCM decryption of
 * the content's ciphertext (as bytes, the file's reading left out), then the five stores
 * emptied and the same records put by one transaction's requests issued at once.
 */
async function minimumRestauration({ sel, iv, chiffre, fiches }: EntreesRestauration): Promise<void> {
  const clair = await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, await cleAes(sel, 'decrypt'), chiffre);
  if (clair.byteLength === 0) throw new Error('déchiffrement vide');
  await dansTransaction([...core.tablesModules], async (tx) => {
    await ensemble(core.tablesModules.map((table) => () => tx.objectStore(table).clear()));
    await ensemble(
      Object.entries(fiches).flatMap(([table, liste]) => liste.map((fiche) => () => tx.objectStore(table).put(fiche))),
    );
  });
}

async function entreesRestauration(clair: Uint8Array<ArrayBuffer>): Promise<EntreesRestauration> {
  const sel = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const chiffre = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, await cleAes(sel, 'encrypt'), clair);
  return { sel, iv, chiffre, fiches: await core.lireToutesFiches() };
}

/** The baseline's inputs (outside its timing): the content's compact JSON bytes, and a ciphertext's length of bytes as numbers. */
async function entreesReference(structure: Structure) {
  const lues = await core.lireToutesFiches();
  const clair = new TextEncoder().encode(
    JSON.stringify({ application: 'com.velkor.studelio', exporte_le: new Date().toISOString(), structure, ...lues }),
  );
  return { clair, nombres: Array.from(core.octetsAleatoires(clair.length + 16)) };
}

/** A phase timed with the desktop window's bridge in place, the host answering each save with its path. */
async function chronometrerAvecHote(phase: string, travail: () => Promise<void>): Promise<Tache> {
  installerPontHote((_commande, args) => `/home/etudiant/Documents/VELKOR Studelio Pro/${String(args.nomFichier)}`);
  try {
    return await chronometrer(phase, travail);
  } finally {
    retirerPontHote();
  }
}

export async function sauvegarde(nombre: number, tours: number) {
  await dansTransaction([...core.tablesModules], async (tx) => {
    for (const store of core.tablesModules) await tx.objectStore(store).clear();
    for (const [table, liste] of Object.entries(fichesRealistes(nombre))) await ecrireTout(tx, table, liste);
  });
  const structure = structureAvecImages();
  const base = await core.ouvrirBase();
  let total = 0;
  for (const table of core.tablesModules) total += await base.count(table);
  if (total < nombre) throw new Error('base de mesure incomplète');

  // the export, with the time at which each of its steps reached the page
  let etapes: Record<string, number> = {};
  const exporter = async () => {
    const debut = performance.now();
    etapes = {};
    const fichier = await exporterSauvegarde({
      structure,
      phrase: PHRASE,
      suivi: ({ etape }) => (etapes[etape] = performance.now() - debut),
    });
    if (fichier.base64.length === 0) throw new Error('fichier vide');
    return fichier;
  };
  const restaurer = async (source: string | Blob) => {
    const r = await restaurerSauvegarde({ source, phrase: PHRASE, utilisateur: 'admin' });
    if (r.lignesRestaurees !== total) throw new Error('restauration incomplète');
  };

  // Untimed warm-up: the code paths compiled once, the database's pages warm.
  let fichier: FichierSauvegarde | undefined = await exporter();
  const octetsFichier = fichier.octets;
  let octetsContenu = 0;

  const exportation: (Tache & { chiffrementA: number })[] = [];
  const remise: Tache[] = [];
  const exportEnFlux: Tache[] = [];
  const reference: Tache[] = [];
  // reading the five stores alone, which the baseline leaves out
  const lecture: Tache[] = [];
  const restaurationFichier: Tache[] = [];
  const restaurationTexte: Tache[] = [];
  const referenceRestauration: Tache[] = [];
  for (let t = 0; t < tours; t++) {
    const mesurerExport = async () => {
      fichier = undefined;
      let produit: FichierSauvegarde | undefined;
      // the worker started as the dialog does when it opens: it loads while the passphrase
      // is typed (here, the pause before the timing)
      preparerSauvegarde();
      const tache = await chronometrer('export', async () => (produit = await exporter()));
      exportation.push({ ...tache, chiffrementA: etapes.chiffrement ?? 0 });
      fichier = produit!;
      remise.push(
        await chronometrerAvecHote('remise', async () => {
          const r = await enregistrerFichier(produit!.nomFichier, produit!.typeMedia, produit!.base64, false);
          if (!r.ok) throw new Error(r.message);
        }),
      );
      // the dialog's road: each part of the file goes to the host as soon as the worker wrote it
      preparerSauvegarde();
      exportEnFlux.push(
        await chronometrerAvecHote('export-flux', async () => {
          const envoi = exporterSauvegardeEnFlux({ structure, phrase: PHRASE });
          const r = await enregistrerFichier(envoi.nomFichier, envoi.typeMedia, envoi.base64, false);
          // the ciphertext's numbers take one to three digits each: the size varies a little
          if (Math.abs((await envoi.fin).octets / produit!.octets - 1) > 0.01) throw new Error('fichier de taille inattendue');
          if (!r.ok) throw new Error(r.message);
        }),
      );
    };
    const mesurerReference = async () => {
      const { clair, nombres } = await entreesReference(structure);
      octetsContenu = clair.length;
      reference.push(await chronometrer('reference', () => minimumChiffrement(clair, nombres)));
      lecture.push(await chronometrer('lecture', () => core.lireToutesFiches()));
    };
    // which goes first alternates, so that neither always follows the other's garbage
    if (t % 2 === 0) {
      await mesurerExport();
      await mesurerReference();
    } else {
      await mesurerReference();
      await mesurerExport();
    }

    // The restore, from the file as the settings screen can hand it: the chosen file, or its text.
    const texte = new TextDecoder().decode(base64EnOctets(fichier!.base64.join('')));
    fichier = undefined;
    // the file as an input hands it over (made here, outside the timing)
    const choisi = new Blob([texte], { type: 'application/json' });
    const entrees = await entreesRestauration((await entreesReference(structure)).clair);
    const mesurerRestaurations = async () => {
      restaurationFichier.push(await chronometrer('restauration-fichier', () => restaurer(choisi)));
      restaurationTexte.push(await chronometrer('restauration-texte', () => restaurer(texte)));
    };
    const mesurerReferenceRestauration = async () =>
      referenceRestauration.push(await chronometrer('reference-restauration', () => minimumRestauration(entrees)));
    if (t % 2 === 0) {
      await mesurerRestaurations();
      await mesurerReferenceRestauration();
    } else {
      await mesurerReferenceRestauration();
      await mesurerRestaurations();
    }
  }

  // For comparison: the work without the worker, and the browser's download path of the
  // file (a collaborator's browser; the main device saves through the host).
  imposerLieuTravail('page');
  let produit: FichierSauvegarde | undefined;
  let dansLaPage: Tache;
  try {
    dansLaPage = await chronometrer('export-page', async () => (produit = await exporter()));
  } finally {
    imposerLieuTravail(undefined);
  }
  const telechargement = await chronometrer('telechargement', () =>
    enregistrerFichier(produit!.nomFichier, produit!.typeMedia, produit!.base64, false),
  );

  const verification = await core.verifierJournal();
  if (!verification.intact) throw new Error('journal rompu');
  return {
    fiches: total,
    octetsContenu,
    octetsFichier,
    exportation,
    remise,
    exportEnFlux,
    reference,
    lecture,
    restaurationFichier,
    restaurationTexte,
    referenceRestauration,
    dansLaPage,
    telechargement,
  };
}

const mesures = { sauvegarde };
export type MesuresSauvegarde = typeof mesures;

declare global {
  interface Window {
    mesuresSauvegarde: MesuresSauvegarde;
  }
}

window.mesuresSauvegarde = mesures;
document.body.dataset.pret = 'oui';
