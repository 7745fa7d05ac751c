// A count of the writes this page's database has committed, for work that repeats only
// when the data changed (the Wi-Fi publication rebuilds its snapshot only then). Every
// write goes through dansTransaction, which counts it, unless it wrote the journal alone:
// nothing built from the data reads the journal, and a journal line (a start of sharing,
// a revoked device) would otherwise send the whole snapshot again. A write committed
// elsewhere (the backup worker's restore, another tab of the same origin) is heard on a
// broadcast channel and counted too. Screens that show records follow the writes of their
// tables here, so that a change pulled from a collaborator redraws them.

import { STORE_JOURNAL } from './base';

const NOM_CANAL = 'velkor-ecritures';

let generation = 0;
let canal: BroadcastChannel | null | undefined;
/** Told the stores of each committed write; null when they are not known (a write heard from elsewhere). */
type EcouteurEcritures = (stores: readonly string[] | null) => void;
const ecouteurs = new Set<EcouteurEcritures>();

function annoncer(stores: readonly string[] | null): void {
  for (const ecouteur of ecouteurs) ecouteur(stores);
}

function canalEcritures(): BroadcastChannel | null {
  if (canal === undefined) {
    try {
      canal = typeof BroadcastChannel === 'function' ? new BroadcastChannel(NOM_CANAL) : null;
      if (canal) {
        canal.onmessage = () => {
          generation++;
          annoncer(null);
        };
        // outside a browser (tests under Node) an open channel would keep the process alive
        (canal as { unref?: () => void }).unref?.();
      }
    } catch {
      canal = null;
    }
  }
  return canal;
}

/** The number of writes committed so far; it only grows. */
export function generationEcritures(): number {
  canalEcritures();
  return generation;
}

/** Called once a read-write transaction over `stores` has committed. */
export function signalerEcriture(stores: readonly string[]): void {
  if (stores.every((store) => store === STORE_JOURNAL)) return;
  generation++;
  annoncer(stores);
  try {
    canalEcritures()?.postMessage(null);
  } catch {
    // a closed channel: this realm's count is still right
  }
}

/**
 * Calls `rappel` once the writes touching one of `tables` have paused for `calmeMs` (a
 * pulled batch, an import or a restore is one call, not one per record); the returned
 * function stops listening.
 */
export function suivreEcritures(tables: readonly string[], rappel: () => void, calmeMs = 150): () => void {
  canalEcritures();
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  const ecouteur: EcouteurEcritures = (stores) => {
    if (stores !== null && !stores.some((store) => tables.includes(store))) return;
    clearTimeout(minuterie);
    minuterie = setTimeout(rappel, calmeMs);
  };
  ecouteurs.add(ecouteur);
  return () => {
    ecouteurs.delete(ecouteur);
    clearTimeout(minuterie);
  };
}
