// The worked examples (tests/cases/worked-examples.json) and the page reader's source, for the
// JavaScript tests; the shell's end-to-end program reads the same two files.
import { readFileSync } from 'node:fs';

export const CASES_FILE = new URL('./cases/worked-examples.json', import.meta.url);
export const READER_FILE = new URL('./read-page.js', import.meta.url);

export const cases = JSON.parse(readFileSync(CASES_FILE, 'utf8'));

// The outputs a row names, taken from everything the page shows.
export function pick(outputs, expected) {
  return Object.fromEntries(Object.keys(expected).map((name) => [name, outputs[name]]));
}
