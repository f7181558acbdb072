// Antialiased stroking of polylines into a coverage map (0..1 per pixel).
import { distanceToSegment } from './geometry.mjs';

export function makeCoverage(width, height) {
  return { width, height, data: new Float32Array(width * height) };
}

// With wrap set, pixels beyond an edge land on the opposite edge, which makes a tile seamless.
export function strokePolyline(cov, points, radius, { wrap = false } = {}) {
  const { width, height, data } = cov;
  const reach = radius + 1;
  for (let i = 0; i + 1 < points.length; i++) {
    const a = points[i], b = points[i + 1];
    const x0 = Math.floor(Math.min(a[0], b[0]) - reach), x1 = Math.ceil(Math.max(a[0], b[0]) + reach);
    const y0 = Math.floor(Math.min(a[1], b[1]) - reach), y1 = Math.ceil(Math.max(a[1], b[1]) + reach);
    for (let y = y0; y <= y1; y++) {
      const ty = wrap ? ((y % height) + height) % height : y;
      if (ty < 0 || ty >= height) continue;
      for (let x = x0; x <= x1; x++) {
        const tx = wrap ? ((x % width) + width) % width : x;
        if (tx < 0 || tx >= width) continue;
        const c = Math.min(1, Math.max(0, radius + 0.5 - distanceToSegment(x + 0.5, y + 0.5, a, b)));
        const k = ty * width + tx;
        if (c > data[k]) data[k] = c;
      }
    }
  }
}
