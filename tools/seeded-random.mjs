// A repeatable stream of numbers (mulberry32): the same seed gives the same generated test cases
// and the same artwork on every run.
//   makeRandom(seed)() is in [0, 1); .range(lo, hi) in [lo, hi); .int(lo, hi) a whole number
//   from lo to hi; seededRandom(seed)(n) a whole number below n.
export function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.range = (lo, hi) => lo + (hi - lo) * next();
  next.int = (lo, hi) => lo + Math.floor((hi - lo + 1) * next());
  return next;
}

export function seededRandom(seed) {
  const next = makeRandom(seed);
  return (n) => (next() * n) | 0;
}
