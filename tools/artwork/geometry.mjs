// Point-list helpers shared by the watermark symbols and the lettering.

// Points on a circular arc; angles in radians, y grows downwards.
export function arc(cx, cy, r, from, to, steps = 24) {
  const points = [];
  for (let i = 0; i <= steps; i++) {
    const a = from + ((to - from) * i) / steps;
    points.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return points;
}

export const circle = (cx, cy, r, steps = 32) => arc(cx, cy, r, 0, 2 * Math.PI, steps);

// Catmull-Rom curve through the given points, so a few hand-placed points make a smooth stroke.
export function smooth(points, stepsPerSpan = 6) {
  if (points.length < 3) return points.map((p) => [...p]);
  const out = [];
  const at = (i) => points[Math.max(0, Math.min(points.length - 1, i))];
  for (let i = 0; i < points.length - 1; i++) {
    const [p0, p1, p2, p3] = [at(i - 1), at(i), at(i + 1), at(i + 2)];
    for (let s = 0; s < stepsPerSpan; s++) {
      const t = s / stepsPerSpan, t2 = t * t, t3 = t2 * t;
      const coord = (k) =>
        0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
          (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3);
      out.push([coord(0), coord(1)]);
    }
  }
  out.push([...points[points.length - 1]]);
  return out;
}

export function transform(points, { scale = 1, scaleX = scale, scaleY = scale, angle = 0, dx = 0, dy = 0 }) {
  const c = Math.cos(angle), s = Math.sin(angle);
  return points.map(([x, y]) => {
    const sx = x * scaleX, sy = y * scaleY;
    return [sx * c - sy * s + dx, sx * s + sy * c + dy];
  });
}

export function distanceToSegment(px, py, [ax, ay], [bx, by]) {
  const vx = bx - ax, vy = by - ay;
  const len2 = vx * vx + vy * vy;
  const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * vx + (py - ay) * vy) / len2));
  return Math.hypot(px - ax - t * vx, py - ay - t * vy);
}

// Convex hull (monotone chain). Every hull has the same winding, so overlapping hulls in one path
// unite under the nonzero fill rule.
export function convexHull(points) {
  const pts = [...points].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  if (pts.length < 3) return pts;
  const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  const lower = [], upper = [];
  for (const p of pts) {
    while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], p) <= 0) lower.pop();
    lower.push(p);
  }
  for (let i = pts.length - 1; i >= 0; i--) {
    const p = pts[i];
    while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], p) <= 0) upper.pop();
    upper.push(p);
  }
  return lower.slice(0, -1).concat(upper.slice(0, -1));
}
