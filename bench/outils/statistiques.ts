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
