import { defineConfig } from 'vitest/config';

// PDF benchmarks of the documents (run by hand; see pdf-etat.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/documents/pdf*.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
