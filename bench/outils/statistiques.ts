// What every benchmark reports with: the number of rounds and the medians of its ratios.

/** Rounds of each measure; VELKOR_TOURS sets it (5 by default). */
export const TOURS = Number(process.env.VELKOR_TOURS ?? 5);

export const mediane = (valeurs: readonly number[]) => {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor(triees.length / 2)]!;
};

// Median of the round-by-round ratios a/b, with their range: a machine busy with other
// work slows a whole round, which a ratio of overall medians would mix up.
export function ratios(a: readonly number[], b: readonly number[]): string {
  const parTour = a.map((x, i) => x / b[i]!);
  return `${mediane(parTour).toFixed(2)} [${Math.min(...parTour).toFixed(2)}–${Math.max(...parTour).toFixed(2)}]`;
}

/** Median and range of a series, as "median [min–max]". */
export function resume(valeurs: readonly number[], decimales = 0): string {
  const f = (x: number) => x.toFixed(decimales);
  return `${f(mediane(valeurs))} [${f(Math.min(...valeurs))}–${f(Math.max(...valeurs))}]`;
}

/** The phases' durations, as resume() gives them. */
export const resumeDurees = (taches: readonly { duree: number }[]) => resume(taches.map((x) => x.duree));

/**
 * The longest main-thread task of each round and a heartbeat's largest gap. Round by
 * round: a machine busy with other work stretches whatever task is running when it takes
 * the processor away, so the median round says more than the worst one.
 */
export const resumeTaches = (taches: readonly { plusLongue: number; plusGrandEcart: number }[]) =>
  `${resume(taches.map((x) => x.plusLongue))} ms (battement : ${resume(taches.map((x) => x.plusGrandEcart))} ms)`;
