import { defineConfig } from 'vitest/config';

// Benchmark of the encrypted backup (run by hand; see sauvegarde.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/sauvegarde/*.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
