import { defineConfig } from 'vitest/config';

// Benchmark of the LMD results (run by hand; see resultats.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/resultats/*.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
