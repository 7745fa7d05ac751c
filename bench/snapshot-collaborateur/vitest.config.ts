import { defineConfig } from 'vitest/config';

// Benchmark of the collaborator page's snapshot refresh (run by hand; see snapshot-collaborateur.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/snapshot-collaborateur/*.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
