import { defineConfig } from 'vitest/config';

// Unlock benchmarks (run by hand; see deverrouillage.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/comptes/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
