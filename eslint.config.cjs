// The rules the project's JavaScript keeps: ESLint's recommended set, and
// strict mode, const where nothing reassigns, no var and no loose
// equality. The page's script runs in a browser, the rest under node.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

const kept = {
  strict: ['error', 'global'],
  'prefer-const': 'error',
  'no-var': 'error',
  eqeqeq: 'error',
};
module.exports = [
  { ignores: ['**/node_modules/', 'build*/', 'dist/'] },
  js.configs.recommended,
  {
    files: ['**/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: globals.node },
    rules: kept,
  },
  // The browser tests and the benchmark hand functions to the page.
  {
    files: [
      'tests/web/{run,browsers,webkit,steps,table,other-runs,cannot-work,accessibility,phones}.cjs',
      'bench/*.cjs',
    ],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  // The page's script is made of parts that build.cjs joins in one
  // strict closure: no part says 'use strict' of its own.
  {
    files: ['web/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
    rules: { ...kept, strict: ['error', 'never'] },
  },
];
