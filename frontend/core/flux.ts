// A queue read with `for await`: what a producer pushes is read in order by one reader,
// who waits while nothing is there. It lets a consumer start on the first parts of a
// long piece of work (a file written a slice at a time) while the next parts are made.

export interface Flux<T> extends AsyncIterable<T> {
  pousser(valeur: T): void;
  /** No more values: the reader ends once it has read those already pushed. */
  fermer(): void;
  /** The work failed: the reader gets the values already pushed, then this error. */
  echouer(erreur: unknown): void;
}

/** An empty queue. It has one reader: a second `for await` would share its values. */
export function creerFlux<T>(): Flux<T> {
  const valeurs: T[] = [];
  let lues = 0;
  let fin: { erreur?: unknown; echec: boolean } | undefined;
  let reveil: (() => void) | undefined;
  const reveiller = () => {
    const r = reveil;
    reveil = undefined;
    r?.();
  };
  return {
    pousser(valeur) {
      if (fin) return;
      valeurs.push(valeur);
      reveiller();
    },
    fermer() {
      fin ??= { echec: false };
      reveiller();
    },
    echouer(erreur) {
      fin ??= { erreur, echec: true };
      reveiller();
    },
    async *[Symbol.asyncIterator]() {
      for (;;) {
        if (lues < valeurs.length) {
          const valeur = valeurs[lues]!;
          // what was read is let go: the queue may carry tens of megabytes in all
          valeurs[lues++] = undefined as T;
          yield valeur;
        } else if (fin) {
          if (fin.echec) throw fin.erreur;
          return;
        } else {
          await new Promise<void>((r) => (reveil = r));
        }
      }
    },
  };
}
