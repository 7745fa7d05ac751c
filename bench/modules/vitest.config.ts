import { defineConfig } from 'vitest/config';

// Module screen benchmarks (run by hand; see recherche.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/modules/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
