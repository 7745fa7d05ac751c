// Long pure work written as generators that pause (`yield`) between slices: run in one
// go where the caller can wait (tests, small inputs), or slice by slice with the event
// loop handed back in between, so that the page keeps answering input and drawing.

/** Runs the work to its end at once. */
export function executer<R>(travail: Generator<void, R>): R {
  for (;;) {
    const etape = travail.next();
    if (etape.done) return etape.value;
  }
}

/** Hands the event loop back (input, rendering) before going on. */
export function cederLaMain(): Promise<void> {
  const ordonnanceur = (globalThis as { scheduler?: { yield?: () => Promise<void> } }).scheduler;
  if (typeof ordonnanceur?.yield === 'function') return ordonnanceur.yield();
  // a message is a task of its own, without the clamping of nested timers
  return new Promise((reprendre) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      reprendre();
    };
    canal.port2.postMessage(null);
  });
}

/** Runs the work, handing the event loop back whenever a slice took `trancheMs` or more. */
export async function executerEnTranches<R>(travail: Generator<void, R>, trancheMs: number): Promise<R> {
  let pause = performance.now();
  for (;;) {
    const etape = travail.next();
    if (etape.done) return etape.value;
    if (performance.now() - pause >= trancheMs) {
      await cederLaMain();
      pause = performance.now();
    }
  }
}
