import { defineConfig } from 'vitest/config';

// End-to-end runs of the real desktop window under Xvfb, driven through its web view by
// WebKitWebDriver.
export default defineConfig({
  test: {
    include: ['e2e/bureau/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
