import { defineConfig } from 'vitest/config';

// End-to-end runs of the built front end in Debian's Chromium (Playwright).
export default defineConfig({
  test: {
    include: ['e2e/navigateur/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 90_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
