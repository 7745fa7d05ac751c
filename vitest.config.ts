import { defineConfig } from 'vitest/config';

// Unit and component tests of the front end (beside the code they test). The end-to-end
// suites under e2e/ have their own configurations.
export default defineConfig({
  test: {
    include: ['frontend/**/*.test.{ts,tsx}', 'outils-front/**/*.test.ts'],
    environment: 'node',
    setupFiles: ['outils-front/configuration-tests.ts'],
    testTimeout: 15_000,
  },
});
