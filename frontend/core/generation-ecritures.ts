// A count of the writes this page's database has committed, for work that repeats only
// when the data changed (the Wi-Fi publication rebuilds its snapshot only then). Every
// write goes through dansTransaction, which counts it, unless it wrote the journal alone:
// nothing built from the data reads the journal, and a journal line (a start of sharing,
// a revoked device) would otherwise send the whole snapshot again. A write committed
// elsewhere (the backup worker's restore, another tab of the same origin) is heard on a
// broadcast channel and counted too.

import { STORE_JOURNAL } from './base';

const NOM_CANAL = 'velkor-ecritures';

let generation = 0;
let canal: BroadcastChannel | null | undefined;

function canalEcritures(): BroadcastChannel | null {
  if (canal === undefined) {
    try {
      canal = typeof BroadcastChannel === 'function' ? new BroadcastChannel(NOM_CANAL) : null;
      if (canal) {
        canal.onmessage = () => void generation++;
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
  try {
    canalEcritures()?.postMessage(null);
  } catch {
    // a closed channel: this realm's count is still right
  }
}
