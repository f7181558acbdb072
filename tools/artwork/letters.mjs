// The emblem's capitals as pen strokes: x from 0 to the letter's width, y from 0 (cap line) to 1 (base line).
// A stroke marked curved is drawn through its points as a smooth curve.

export const LETTERS = {
  T: { width: 0.42, strokes: [
    { points: [[0, 0.02], [0.2, 0.0], [0.42, 0.015]] },
    { points: [[0.215, 0.01], [0.205, 0.5], [0.21, 1]] },
  ] },
  A: { width: 0.46, strokes: [
    { points: [[0, 1], [0.12, 0.5], [0.235, 0]] },
    { points: [[0.235, 0], [0.35, 0.5], [0.46, 1]] },
    { points: [[0.095, 0.63], [0.23, 0.625], [0.37, 0.635]] },
  ] },
  R: { width: 0.4, strokes: [
    { points: [[0, 0.01], [0.005, 0.5], [0, 1]] },
    { curved: true, points: [[0, 0.01], [0.2, 0.0], [0.35, 0.06], [0.4, 0.2], [0.36, 0.36], [0.2, 0.46], [0.01, 0.47]] },
    { points: [[0.16, 0.47], [0.29, 0.74], [0.41, 1]] },
  ] },
  V: { width: 0.46, strokes: [
    { points: [[0, 0], [0.12, 0.5], [0.23, 1]] },
    { points: [[0.23, 1], [0.35, 0.5], [0.46, 0]] },
  ] },
  I: { width: 0, strokes: [{ points: [[0, 0], [0.006, 0.5], [0, 1]] }] },
  K: { width: 0.42, strokes: [
    { points: [[0, 0], [-0.004, 0.5], [0, 1]] },
    { points: [[0.41, 0], [0.2, 0.3], [0.005, 0.6]] },
    { points: [[0.13, 0.43], [0.28, 0.71], [0.42, 1]] },
  ] },
};
