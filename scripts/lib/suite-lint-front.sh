#!/usr/bin/env bash
# Lint and formatting of the front end, its end-to-end tests, the TypeScript benchmarks,
# the front end's build steps and the config files: ESLint (typescript-eslint with types,
# the React hooks rules, the direction of imports between the front end's folders; see
# eslint.config.js), then Prettier in check mode. Any warning fails.
#
#   bash scripts/lib/suite-lint-front.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

configurations=(eslint.config.js vite.config.ts vitest.config.ts vitest.e2e-navigateur.config.ts vitest.e2e-bureau.config.ts)

echo "--- eslint"
npx eslint --max-warnings 0 frontend e2e 'bench/**/*.ts' outils-front "${configurations[@]}"

echo "--- prettier"
npx prettier --check frontend e2e 'bench/**/*.ts' outils-front "${configurations[@]}" \
  tsconfig.json package.json .prettierrc.json
