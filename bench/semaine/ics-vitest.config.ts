import { defineConfig } from 'vitest/config';

// Benchmark of the timetable import from a calendar file (run by hand; see import-ics.mesure.ts).
export default defineConfig({
  test: {
    include: ['bench/semaine/import-ics.mesure.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
