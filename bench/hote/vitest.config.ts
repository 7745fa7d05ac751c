import { defineConfig } from 'vitest/config';

// Start-up benchmark of the desktop window (run by hand; see demarrage.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/hote/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
