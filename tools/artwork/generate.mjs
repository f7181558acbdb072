// Writes the page's three images into src/assets. Seeded, so every run gives the same bytes.
import { writeFileSync, mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { makeFons } from './fons.mjs';
import { makeChevron } from './chevron.mjs';
import { makeEmblem } from './emblem.mjs';

const assets = fileURLToPath(new URL('../../src/assets/', import.meta.url));
mkdirSync(assets, { recursive: true });
const outputs = { 'fons.png': makeFons(), 'b-down.png': makeChevron(), 'tarvik.svg': makeEmblem() };
for (const [name, bytes] of Object.entries(outputs)) {
  writeFileSync(assets + name, bytes);
  console.log(`${name}: ${Buffer.byteLength(bytes)} bytes`);
}
