// Long pure work written as generators that pause (`yield`) between slices: run in one
// go where the caller can wait (tests, small inputs), or slice by slice with the event
// loop handed back in between, so that the page keeps answering input and drawing.

import { cederLaMain } from '../core/taches';

export { cederLaMain };

/** Runs the work to its end at once. */
export function executer<R>(travail: Generator<void, R>): R {
  for (;;) {
    const etape = travail.next();
    if (etape.done) return etape.value;
  }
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
