// ESLint's recommended rules for the shell's own scripts and their tests; the page's scripts
// under src/ are not linted.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['**/*', '!shell/', '!shell/resources/', '!shell/resources/**', '!tests/', '!tests/shell/', '!tests/shell/**'] },
  js.configs.recommended,
  {
    // Injected into the page by the shell: a classic script among the browser's globals.
    files: ['shell/resources/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['tests/shell/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
];
