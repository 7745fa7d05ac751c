import { defineConfig } from 'vitest/config';

// Benchmarks of the data core in Chromium (run by hand; see core.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/core/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
