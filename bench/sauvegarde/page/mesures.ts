// The encrypted backup measured inside the browser: export and restore of the records
// through the application's functions (the backup worker), the file's hand-over to the
// host, and the baseline the export is compared with, all in the same page and run.

import * as core from '../../../frontend/core';
import { ecrireTout } from '../../../frontend/core/requetes';
import { ITERATIONS_SAUVEGARDE } from '../../../frontend/core/sauvegarde';
import {
  exporterSauvegarde,
  imposerLieuTravail,
  preparerSauvegarde,
  restaurerSauvegarde,
  type FichierSauvegarde,
} from '../../../frontend/core/sauvegarde-travail';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../../../frontend/core/structure';
import { base64EnOctets, enregistrerFichier } from '../../../frontend/documents/sortie-fichier';
import { dansTransaction } from '../../../frontend/core/transaction';
import scriptPontHote from '../../../frontend/hote/pont-hote.js?raw';

const PHRASE = 'Ma phrase de sauvegarde';

// Records as a student's base holds them after a few years: the catalogue's examples,
// each one varied (codes, amounts, notes of different lengths), with their envelope.
function fichesRealistes(nombre: number): Record<string, core.Fiche[]> {
  const parModule = Math.ceil(nombre / core.catalogueModules.length);
  const instant = new Date(Date.UTC(2026, 0, 5, 9, 30)).getTime();
  return Object.fromEntries(
    core.catalogueModules.map((module) => [
      module.table,
      Array.from({ length: parModule }, (_, i) => {
        const exemple = module.exemples[i % module.exemples.length]!;
        // free texts and amounts vary; choices, dates and statuses stay valid
        const varie: core.ValeursFiche = { ...exemple };
        for (const champ of module.champs) {
          const valeur = exemple[champ.cle];
          if (champ.type === 'texte' && typeof valeur === 'string') varie[champ.cle] = `${valeur} ${i}`;
          if (champ.type === 'montant' && typeof valeur === 'number') varie[champ.cle] = valeur + ((i * 37) % 900) * 5;
        }
        const cree = new Date(instant + i * 3_600_000).toISOString();
        return {
          ...core.appliquerCalcules(module, {
            ...varie,
            observations:
              i % 3 === 0 ? `Groupe ${i % 12} ; séance du ${(i % 28) + 1}/03, salle ${i % 30}. À revoir.` : varie.observations,
          }),
          id: core.uuidV4(),
          op_uuid: core.uuidV4(),
          version_enregistrement: 1 + (i % 4),
          cree_le: cree,
          modifie_le: cree,
          est_exemple: false,
          est_formation: i % 50 === 0,
        };
      }),
    ]),
  );
}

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

interface Tache {
  duree: number;
  /** The longest main-thread task meanwhile (Long Tasks API: only tasks over 50 ms; 0 when none). */
  plusLongue: number;
  /** The largest gap between two beats of a 20 ms heartbeat. */
  plusGrandEcart: number;
  /** The page's own JS heap at its highest, sampled every 20 ms (the worker's is apart). */
  tasMax: number;
}

const tasUtilise = () => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0;

// Before each timed phase: the garbage of what came before collected (the browser runs
// with --expose-gc) and a moment of quiet, so that neither lands in the phase.
async function auCalme(): Promise<void> {
  (globalThis as { gc?: () => void }).gc?.();
  await new Promise((fin) => setTimeout(fin, 300));
}

async function chronometrer(phase: string, travail: () => Promise<unknown>): Promise<Tache> {
  await auCalme();
  // the benchmark's driver reads the renderer's memory from outside, phase by phase
  await window.phaseMesure?.(phase);
  const durees: number[] = [];
  // a task that ended before the phase (and is reported late) is not the phase's
  let debut = Infinity;
  const dansLaPhase = (entree: PerformanceEntry) => entree.startTime + entree.duration > debut;
  const observateur = new PerformanceObserver((liste) => {
    for (const entree of liste.getEntries()) if (dansLaPhase(entree)) durees.push(entree.duration);
  });
  observateur.observe({ type: 'longtask' });
  // the observer sees the tasks that start after it: the work starts in a task of its own
  await new Promise((suite) => setTimeout(suite, 0));
  debut = performance.now();
  // a heartbeat every 20 ms samples the heap and, as a check on the Long Tasks API,
  // records its largest gap (a pause of the thread, whatever its cause, garbage collection included)
  let tasMax = tasUtilise();
  let battement = debut;
  let plusGrandEcart = 0;
  const echantillons = setInterval(() => {
    const maintenant = performance.now();
    plusGrandEcart = Math.max(plusGrandEcart, maintenant - battement);
    battement = maintenant;
    tasMax = Math.max(tasMax, tasUtilise());
  }, 20);
  try {
    await travail();
  } finally {
    clearInterval(echantillons);
  }
  const duree = performance.now() - debut;
  plusGrandEcart = Math.max(plusGrandEcart, performance.now() - battement);
  tasMax = Math.max(tasMax, tasUtilise());
  // entries are delivered after the task that ended, later still on a busy machine: let them arrive
  await new Promise((fin) => setTimeout(fin, 400));
  for (const entree of observateur.takeRecords()) if (dansLaPhase(entree)) durees.push(entree.duration);
  observateur.disconnect();
  await window.phaseMesure?.('');
  return { duree, plusLongue: Math.max(0, ...durees), plusGrandEcart, tasMax };
}

/**
 * The desktop window's bridge itself (frontend/hote/pont-hote.js), over a channel that
 * takes each message as the host's does: what the page pays before the host has the
 * file is the bridge's own work (its messages' JSON texts). The host's writing happens in
 * another process and is not the page's.
 */
function installerPontHote(): void {
  // the host's answer arrives in a task of its own, as a message from another process does
  const tache = new MessageChannel();
  const enAttente: (() => void)[] = [];
  tache.port1.onmessage = () => enAttente.shift()?.();
  const repondreEnsuite = (reponse: string) =>
    new Promise<string>((fin) => {
      enAttente.push(() => fin(reponse));
      tache.port2.postMessage(null);
    });
  const canal = {
    postMessage(texte: string): Promise<string> {
      if (texte.startsWith('{"morceau"')) return repondreEnsuite('null');
      const { args } = JSON.parse(texte) as { args: { nomFichier: string } };
      return repondreEnsuite(JSON.stringify(`/home/etudiant/Documents/VELKOR Studelio Pro/${args.nomFichier}`));
    },
  };
  const fenetre: { webkit: unknown; __velkorHote?: unknown } = { webkit: { messageHandlers: { velkor: canal } } };
  // the script is written for the window's global scope: here it is given a stand-in
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- the bridge's own source, a benchmark page
  const executerScript = new Function('window', scriptPontHote) as (fenetre: object) => void;
  executerScript(fenetre);
  Object.defineProperty(window, '__velkorHote', { configurable: true, value: fenetre.__velkorHote });
}

function retirerPontHote(): void {
  delete (window as { __velkorHote?: unknown }).__velkorHote;
}

/**
 * The baseline: what any encrypted export of this content must do at the least. The key
 * derivation at 600 000 rounds, AES-GCM over the same compact JSON bytes, and one
 * JSON.stringify of the ciphertext as an array of numbers with the file's indentation.
 */
async function minimumChiffrement(clair: Uint8Array<ArrayBuffer>, nombres: number[]): Promise<void> {
  const subtle = crypto.subtle;
  const sel = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const base = await subtle.importKey('raw', new TextEncoder().encode(PHRASE), 'PBKDF2', false, ['deriveKey']);
  const cle = await subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations: ITERATIONS_SAUVEGARDE },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt'],
  );
  await subtle.encrypt({ name: 'AES-GCM', iv }, cle, clair);
  if (JSON.stringify(nombres, null, 2).length < nombres.length) throw new Error('référence tronquée');
}

/** The baseline's inputs (outside its timing): the content's compact JSON bytes, and a ciphertext's length of bytes as numbers. */
async function entreesReference(structure: Structure) {
  const lues = await core.lireToutesFiches();
  const clair = new TextEncoder().encode(
    JSON.stringify({ application: 'com.velkor.studelio', exporte_le: new Date().toISOString(), structure, ...lues }),
  );
  return { clair, nombres: Array.from(core.octetsAleatoires(clair.length + 16)) };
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
  const reference: Tache[] = [];
  // reading the five stores alone, which the baseline leaves out
  const lecture: Tache[] = [];
  const restaurationFichier: Tache[] = [];
  const restaurationTexte: Tache[] = [];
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
      installerPontHote();
      try {
        remise.push(
          await chronometrer('remise', async () => {
            const r = await enregistrerFichier(produit!.nomFichier, produit!.typeMedia, produit!.base64, false);
            if (!r.ok) throw new Error(r.message);
          }),
        );
      } finally {
        retirerPontHote();
      }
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
    restaurationFichier.push(await chronometrer('restauration-fichier', () => restaurer(choisi)));
    restaurationTexte.push(await chronometrer('restauration-texte', () => restaurer(texte)));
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
    reference,
    lecture,
    restaurationFichier,
    restaurationTexte,
    dansLaPage,
    telechargement,
  };
}

const mesures = { sauvegarde };
export type MesuresSauvegarde = typeof mesures;

declare global {
  interface Window {
    mesuresSauvegarde: MesuresSauvegarde;
    /** Set by the benchmark's driver: the phase now timed ('' between phases). */
    phaseMesure?: (phase: string) => Promise<void>;
  }
}

window.mesuresSauvegarde = mesures;
document.body.dataset.pret = 'oui';
