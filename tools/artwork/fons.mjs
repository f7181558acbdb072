// The page background: a seamless tile of scattered, rotated symbols in black at very low alpha.
import { makeRandom } from '../seeded-random.mjs';
import { transform } from './geometry.mjs';
import { makeCoverage, strokePolyline } from './raster.mjs';
import { encodePng } from '../png.mjs';
import { SYMBOLS } from './symbols.mjs';

export const TILE = { width: 538, height: 500, maxAlpha: 13 };

function torusDistance(a, b) {
  let dx = Math.abs(a.x - b.x), dy = Math.abs(a.y - b.y);
  dx = Math.min(dx, TILE.width - dx);
  dy = Math.min(dy, TILE.height - dy);
  return Math.hypot(dx, dy);
}

// Every symbol three times in a shuffled order; each goes to the best of several random spots, the one
// farthest from those already placed (measured across the edges), which spreads them evenly.
function placeSymbols(random) {
  const names = Object.keys(SYMBOLS).flatMap((n) => [n, n, n]);
  for (let i = names.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [names[i], names[j]] = [names[j], names[i]];
  }
  const placed = [];
  for (const name of names) {
    const size = random.range(13, 21);
    let best = null, bestGap = -Infinity;
    for (let attempt = 0; attempt < 40; attempt++) {
      const candidate = { name, size, x: random() * TILE.width, y: random() * TILE.height };
      const gap = Math.min(Infinity, ...placed.map((p) => torusDistance(p, candidate) - p.size - size));
      if (gap > bestGap) { best = candidate; bestGap = gap; }
    }
    placed.push({ ...best, angle: random.range(-Math.PI, Math.PI), mirror: random() < 0.15 });
  }
  return placed;
}

export function makeFons(seed = 9) {
  const random = makeRandom(seed);
  const cov = makeCoverage(TILE.width, TILE.height);
  for (const p of placeSymbols(random)) {
    const radius = 0.95 + p.size * 0.012;
    for (const stroke of SYMBOLS[p.name]) {
      const placedStroke = transform(stroke, {
        scaleX: p.mirror ? -p.size : p.size, scaleY: p.size, angle: p.angle, dx: p.x, dy: p.y,
      });
      strokePolyline(cov, placedStroke, radius, { wrap: true });
    }
  }
  const pixels = Buffer.alloc(TILE.width * TILE.height * 2);
  cov.data.forEach((c, i) => {
    pixels[2 * i] = 0;
    pixels[2 * i + 1] = Math.round(c * TILE.maxAlpha);
  });
  return encodePng({ width: TILE.width, height: TILE.height, colourType: 4, pixels });
}
