// Turns a pen stroke into one filled outline. The pen tip is an ellipse: along the stroke the outline
// follows the tip's extreme point on either side, and at both ends it goes round the tip, so the ends
// come out round. The strokes are smooth and gentler than the tip, so the two sides never cross.

// The point of the tip (centre x, y) that lies farthest in the direction `theta`.
function support([x, y], { rx, ry, angle }, theta) {
  const c = Math.cos(angle), s = Math.sin(angle);
  const nx = Math.cos(theta), ny = Math.sin(theta);
  const lx = nx * c + ny * s, ly = -nx * s + ny * c; // the direction in the tip's own frame
  const k = Math.hypot(rx * lx, ry * ly);
  const ex = (rx * rx * lx) / k, ey = (ry * ry * ly) / k;
  return [x + ex * c - ey * s, y + ex * s + ey * c];
}

function sweep(point, pen, from, to, steps) {
  const out = [];
  for (let i = 1; i < steps; i++) out.push(support(point, pen, from + ((to - from) * i) / steps));
  return out;
}

// pens[i] is the pen at points[i], so the pressure may change along the stroke.
export function strokeOutline(points, pens) {
  const n = points.length;
  const heading = points.map((_, i) => {
    const a = points[Math.max(0, i - 1)], b = points[Math.min(n - 1, i + 1)];
    return Math.atan2(b[1] - a[1], b[0] - a[0]);
  });
  const half = Math.PI / 2, capSteps = 8;
  const outline = [];
  for (let i = 0; i < n; i++) outline.push(support(points[i], pens[i], heading[i] + half));
  outline.push(...sweep(points[n - 1], pens[n - 1], heading[n - 1] + half, heading[n - 1] - half, capSteps));
  for (let i = n - 1; i >= 0; i--) outline.push(support(points[i], pens[i], heading[i] - half));
  outline.push(...sweep(points[0], pens[0], heading[0] - half, heading[0] - 3 * half, capSteps));
  return outline;
}

// Twice the signed area; all outlines are given one winding so that overlaps unite under the nonzero rule.
function signedArea(polygon) {
  let sum = 0;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
    sum += polygon[j][0] * polygon[i][1] - polygon[i][0] * polygon[j][1];
  }
  return sum;
}

const fmt = (v) => String(Math.round(v * 10) / 10);

export function outlinesToPathData(outlines) {
  return outlines
    .map((o) => (signedArea(o) < 0 ? [...o].reverse() : o))
    .map((o) => 'M' + o.map(([x, y]) => `${fmt(x)} ${fmt(y)}`).join('L') + 'Z')
    .join('');
}
