// ESLint over every JS file of the repository (tests/web/lint.test.js runs
// it with the browser tests). Each kind of file gets the globals of where it
// runs: the page's host in the browser as ES modules, the service worker,
// the Emscripten library that the wasm glue is built from, and the Node
// tools, tests and benchmarks, whose page.evaluate callbacks run in the page.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

const checks = {
  'eqeqeq': ['error', 'always'],
  'no-var': 'error',
  'prefer-const': 'error',
  'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
};

module.exports = [
  { ignores: ['build/**', 'node_modules/**'] },
  js.configs.recommended,
  { rules: checks },
  {
    files: ['src/platform/web/host/page/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser } },
  },
  {
    files: ['src/platform/web/host/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    // Emscripten's library format: its own names, and the ES5 it is written in.
    files: ['src/platform/web/host/host_library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        mergeInto: 'readonly', LibraryManager: 'readonly', Module: 'readonly', UTF8ToString: 'readonly',
        HEAPU8: 'readonly', HEAP32: 'readonly', HEAPF64: 'readonly', _malloc: 'readonly',
      },
    },
    rules: { 'no-var': 'off' },
  },
  {
    files: ['bench/web/phaser/page.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, Phaser: 'readonly' } },
  },
  {
    files: ['tools/**/*.js', 'tests/**/*.js', 'bench/**/*.js', 'docs/**/*.js', 'eslint.config.js'],
    ignores: ['bench/web/phaser/page.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
  },
];
