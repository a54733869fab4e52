// The lint of the page's script and the web build's tools (tests/web/run.sh
// runs it):   tools/web/node_modules/.bin/eslint -c tools/web/eslint.config.js
// The recommended rules; warnings fail too (--max-warnings 0).
import js from '@eslint/js';
import globals from 'globals';

export default [
  {
    ignores: ['**/node_modules/**', 'build/**'],
  },
  {
    files: ['src/backends/web/page/*.js'],
    ignores: ['src/backends/web/page/draw_worker.js'],
    ...js.configs.recommended,
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      // The emscripten module's object, made by the page and filled by build-a-house.js.
      globals: { ...globals.browser, Module: 'readonly' },
    },
  },
  {
    // The drawing worker: a module run in a worker, no document.
    files: ['src/backends/web/page/draw_worker.js'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.worker } },
  },
  {
    // Emscripten's JS library: a script of functions copied into build-a-house.js.
    files: ['src/backends/web/library_bah.js'],
    ...js.configs.recommended,
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, mergeInto: 'readonly', LibraryManager: 'readonly', Module: 'readonly', UTF8ToString: 'readonly' },
    },
  },
  {
    files: ['tools/web/*.mjs', 'tools/web/*.js', 'tests/web/commands_test.mjs'],
    ...js.configs.recommended,
    // window: in the functions a tool hands to the browser (page.evaluate).
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.node, window: 'readonly' } },
  },
];
