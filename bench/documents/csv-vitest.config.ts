import { defineConfig } from 'vitest/config';

// CSV benchmarks of the documents (run by hand; see csv-import.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/documents/csv*.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
