// @ts-check
// Lint of the front end, its end-to-end tests, benchmarks and build steps. Besides the
// usual rules, it holds the direction of imports between the front end's folders:
//   hote (the bridge client) and core at the bottom, then ui, then comptes, then the
//   features, then shell, then the application; a feature never imports another one.
// A wrong-way import fails the lint suite of scripts/test.
import js from '@eslint/js';
import { importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Documents (file output, printing, PDF, CSV, preview, orientation and alignment) serve
// several features — module screens, settings, training, backups — so they sit below them.
const features = [
  'modules',
  'parametres',
  'equipe',
  'collaborateur',
  'formation',
  'synchro',
  'aide',
  'resultats',
  'semaine',
  'budget',
];
const application = ['./frontend/Application.tsx', './frontend/main.tsx'];
const dossier = (nom) => `./frontend/${nom}`;

/** Each folder, and what it must not import: everything above it. */
const zones = [
  { target: dossier('hote'), from: './frontend', except: ['./hote'], message: 'hote/ imports nothing of the application.' },
  {
    target: dossier('core'),
    from: ['ui', 'documents', 'comptes', ...features, 'shell'].map(dossier).concat(application),
    message: 'core/ is the bottom layer (with hote/).',
  },
  {
    target: dossier('ui'),
    from: ['documents', 'comptes', ...features, 'shell'].map(dossier).concat(application),
    message: 'ui/ imports only core/ and hote/.',
  },
  {
    target: dossier('documents'),
    from: ['comptes', ...features, 'shell'].map(dossier).concat(application),
    message: 'documents/ imports only core/, hote/ and ui/: the features use it, not the other way.',
  },
  {
    target: dossier('comptes'),
    from: [...features, 'shell'].map(dossier).concat(application),
    message: 'comptes/ imports only core/, hote/ and ui/.',
  },
  ...features.map((feature) => ({
    target: dossier(feature),
    from: [...features.filter((f) => f !== feature), 'shell'].map(dossier).concat(application),
    message:
      'A feature imports core/, hote/, ui/, documents/ and comptes/, never another feature nor the shell; what two features share moves down.',
  })),
  { target: dossier('shell'), from: application, message: 'shell/ is imported by the application, not the other way.' },
];

export default tseslint.config(
  { ignores: ['frontend/dist/', 'build/', 'build-*/', 'node_modules/'] },
  js.configs.recommended,
  tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
  },
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      'import-x/resolver-next': [importX.createNodeResolver({ extensions: ['.ts', '.tsx', '.js', '.json'] })],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'import-x/no-restricted-paths': ['error', { zones }],
      'import-x/no-cycle': 'error',
      // `_`-prefixed names are the conventional "deliberately unused" (a test table's
      // case name, a destructured field set aside)
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      // passing on a caught value as it came is not inventing a non-Error reason
      '@typescript-eslint/prefer-promise-reject-errors': ['error', { allowThrowingUnknown: true }],
      // off: `async` is how a function meets a Promise-returning interface (a source, a test double) even when it awaits nothing
      '@typescript-eslint/require-await': 'off',
    },
  },
  {
    files: ['frontend/core/**'],
    rules: {
      // off: core turns stored values into text with String() on purpose; the journal digest and the key grouping are defined on that text
      '@typescript-eslint/no-base-to-string': 'off',
    },
  },
  {
    files: ['**/*.test.{ts,tsx}'],
    rules: {
      // off: Vitest's asymmetric matchers (expect.any, expect.stringMatching…) are typed `any`
      '@typescript-eslint/no-unsafe-assignment': 'off',
    },
  },
  {
    // plain JavaScript: the page-side bridge script and this file; no type information
    files: ['**/*.js', '**/*.mjs'],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
);
