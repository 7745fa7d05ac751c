// What the in-browser benchmarks share: records as a student's base holds them, timing
// of a phase with its longest main-thread task and heap, and the desktop window's bridge
// over a stand-in channel.

import * as core from '../../frontend/core';
import scriptPontHote from '../../frontend/hote/pont-hote.js?raw';

/** A new record as a save would store it (version 1, both dates at `instant`). */
export function envelopper(valeurs: core.ValeursFiche, instant = new Date().toISOString()): core.Fiche {
  return {
    ...valeurs,
    id: core.uuidV4(),
    op_uuid: core.uuidV4(),
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
  };
}

// Records as a student's base holds them after a few years: the catalogue's examples,
// each one varied (codes, amounts, notes of different lengths), with their envelope.
export function fichesRealistes(nombre: number): Record<string, core.Fiche[]> {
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

export interface Tache {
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

export async function chronometrer(phase: string, travail: () => Promise<unknown>): Promise<Tache> {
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
 * takes each message as the host's does and answers with `repondre`'s value: what the
 * page pays is the bridge's own work (its messages' JSON texts). The host's own work
 * happens in another process and is not the page's.
 */
export function installerPontHote(repondre: (commande: string, args: Record<string, unknown>) => unknown): void {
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
      const { commande, args } = JSON.parse(texte) as { commande: string; args: Record<string, unknown> };
      return repondreEnsuite(JSON.stringify(repondre(commande, args) ?? null));
    },
  };
  // a slice posted as bytes to the application's address: the host takes it (204)
  const fetch = async (): Promise<Response> => {
    await repondreEnsuite('null');
    return new Response(null, { status: 204 });
  };
  const fenetre: { webkit: unknown; location: Location; fetch: unknown; __velkorHote?: unknown } = {
    webkit: { messageHandlers: { velkor: canal } },
    location: window.location,
    fetch,
  };
  // the script is written for the window's global scope: here it is given a stand-in
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- the bridge's own source, a benchmark page
  const executerScript = new Function('window', scriptPontHote) as (fenetre: object) => void;
  executerScript(fenetre);
  Object.defineProperty(window, '__velkorHote', { configurable: true, value: fenetre.__velkorHote });
}

export function retirerPontHote(): void {
  delete (window as { __velkorHote?: unknown }).__velkorHote;
}

declare global {
  interface Window {
    /** Set by a benchmark's driver: the phase now timed ('' between phases). */
    phaseMesure?: (phase: string) => Promise<void>;
  }
}
