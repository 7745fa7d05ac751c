import { defineConfig } from 'vitest/config';

// Benchmark of the Wi-Fi sharing cycle (run by hand; see synchro-wifi.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/synchro-wifi/*.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
