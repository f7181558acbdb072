// The selector's arrow: a crisp, fully opaque black chevron on a transparent 16 x 16 square.
import { encodePng } from '../png.mjs';

const SIZE = 16;
// Outline in pixel-edge coordinates, sampled at pixel centres: 12 wide (x 2..14) and 8 high (y 4..12).
const OUTLINE = [[2, 4], [5.2, 4], [8, 8.6], [10.8, 4], [14, 4], [8, 12.5]];

function inside([px, py], polygon) {
  let hit = false;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
    const [xi, yi] = polygon[i], [xj, yj] = polygon[j];
    if (yi > py !== yj > py && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
}

export function makeChevron() {
  const pixels = Buffer.alloc(SIZE * SIZE * 4);
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      // Pixel centres decide, so every pixel is either fully ink or fully ground.
      if (inside([x + 0.5, y + 0.5], OUTLINE)) pixels[(y * SIZE + x) * 4 + 3] = 255;
    }
  }
  return encodePng({ width: SIZE, height: SIZE, colourType: 6, pixels });
}
