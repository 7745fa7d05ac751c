import { defineConfig } from 'vitest/config';

// Benchmark of the week screen (run by hand; see grille.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/semaine/grille.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
