// The page's images: formats, sizes and the properties the page relies on, read straight from the files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readPng as readPngFile } from '../../tools/png.mjs';

const asset = (name) => readFileSync(new URL(`../../src/assets/${name}`, import.meta.url));

// The header and the pixels in the file's own channels (grey+alpha or RGBA); the reader checks
// the signature, every chunk's CRC, each row's filter and the compression and filter methods.
function readPng(bytes) {
  const png = readPngFile(bytes);
  const channels = { 4: [0, 3], 6: [0, 1, 2, 3] }[png.colorType];
  assert.ok(channels, `colour type ${png.colorType} is grey+alpha or RGBA`);
  const pixel = (x, y) => channels.map((c) => png.data[(y * png.width + x) * 4 + c]);
  return {
    width: png.width, height: png.height, bitDepth: png.depth, colourType: png.colorType,
    interlace: png.interlace ? 1 : 0, pixel,
  };
}

const PNGS = [
  { name: 'fons.png', width: 538, height: 500, colourType: 4 },
  { name: 'b-down.png', width: 16, height: 16, colourType: 6 },
];

test('PNG images have their size and 8-bit non-interlaced format', async (t) => {
  for (const want of PNGS) {
    await t.test(want.name, () => {
      const png = readPng(asset(want.name));
      assert.deepEqual(
        [png.width, png.height, png.bitDepth, png.colourType, png.interlace],
        [want.width, want.height, 8, want.colourType, 0],
      );
    });
  }
});

test('background tile: black ink at alpha 13 at most, continuing across its edges', () => {
  const png = readPng(asset('fons.png'));
  const { width: w, height: h } = png;
  const alpha = (x, y) => png.pixel(((x % w) + w) % w, ((y % h) + h) % h)[1];
  let maxAlpha = 0, inked = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const [grey, a] = png.pixel(x, y);
      if (a > 0) assert.equal(grey, 0, `ink at ${x},${y} is black`);
      maxAlpha = Math.max(maxAlpha, a);
      if (a > 0) inked++;
    }
  }
  assert.equal(maxAlpha, 13, 'the strongest ink is alpha 13');
  const share = inked / (w * h);
  assert.ok(share > 0.02 && share < 0.3, `scattered symbols cover part of the tile (${share.toFixed(3)})`);

  // Where a stroke runs into an edge at full strength, it must go on at the opposite edge; a symbol cut
  // off at the edge would stop dead there.
  const seams = { x: 0, y: 0 };
  for (const [seam, length, inward] of [
    ['x', h, (along, depth) => [depth, along]], ['x', h, (along, depth) => [w - 1 - depth, along]],
    ['y', w, (along, depth) => [along, depth]], ['y', w, (along, depth) => [along, h - 1 - depth]],
  ]) {
    for (let along = 0; along < length; along++) {
      if (![0, 1, 2].every((depth) => alpha(...inward(along, depth)) === 13)) continue;
      seams[seam]++;
      const acrossInk = [-1, 0, 1].some((shift) => alpha(...inward(along + shift, -1)) > 0);
      assert.ok(acrossInk, `the stroke at ${inward(along, 0)} goes on across the edge`);
    }
  }
  assert.ok(seams.x > 0 && seams.y > 0, `strokes cross both pairs of edges (${seams.x}, ${seams.y})`);
});

test('selector arrow: an opaque black chevron, 12 by 8, centred, pointing down', () => {
  const png = readPng(asset('b-down.png'));
  const ink = [];
  for (let y = 0; y < 16; y++) {
    for (let x = 0; x < 16; x++) {
      const [r, g, b, a] = png.pixel(x, y);
      assert.ok(a === 0 || (a === 255 && r === 0 && g === 0 && b === 0), `pixel ${x},${y} is ground or opaque black`);
      if (a === 255) ink.push([x, y]);
    }
  }
  const xs = ink.map(([x]) => x), ys = ink.map(([, y]) => y);
  assert.deepEqual([Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)], [2, 13, 4, 11]);
  const row = (y) => ink.filter(([, iy]) => iy === y).map(([x]) => x);
  // Pointing down: the top row holds both arm ends, the bottom row only the tip in the middle.
  assert.ok(row(4).includes(2) && row(4).includes(13) && !row(4).includes(7), 'top row: two arm ends');
  assert.deepEqual(row(11), [7, 8], 'bottom row: the tip');
  for (const [x, y] of ink) assert.ok(ink.some(([mx, my]) => mx === 15 - x && my === y), `mirror of ${x},${y}`);
});

test('emblem: outlines only, its size and view box, the lettering and the band', () => {
  const svg = asset('tarvik.svg').toString('utf8');
  const root = svg.match(/<svg\b([^>]*)>/);
  assert.ok(root, 'an svg root element');
  const attr = (tag, name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];
  assert.equal(attr(root[1], 'width'), '780');
  assert.equal(attr(root[1], 'height'), '220');
  assert.equal(attr(root[1], 'viewBox'), '0 0 585.00085 165.00004');

  const elements = [...svg.matchAll(/<([a-zA-Z][\w:-]*)/g)].map((m) => m[1]);
  assert.deepEqual([...new Set(elements)].sort(), ['path', 'svg'], 'only path elements inside the root');
  assert.doesNotMatch(svg, /font|<text|<style|@import|href=/i, 'no text, font or outside reference');

  const paths = [...svg.matchAll(/<path\b([^>]*)\/>/g)].map(([, tag]) => {
    const d = attr(tag, 'd');
    assert.match(d, /^M[-\d.\sLMZ]+Z$/, 'outline made of straight segments');
    const nums = d.match(/-?\d+(\.\d+)?/g).map(Number);
    const xs = nums.filter((_, i) => i % 2 === 0), ys = nums.filter((_, i) => i % 2 === 1);
    const box = { x0: Math.min(...xs), x1: Math.max(...xs), y0: Math.min(...ys), y1: Math.max(...ys) };
    return { fill: attr(tag, 'fill'), opacity: attr(tag, 'fill-opacity'), box };
  });
  const bands = paths.filter((p) => p.opacity !== undefined);
  assert.equal(bands.length, 1, 'one translucent band');
  const [band] = bands;
  const bandAt = paths.indexOf(band);
  const [r, g, b] = band.fill.match(/^#(..)(..)(..)$/).slice(1).map((v) => parseInt(v, 16));
  assert.ok(Math.min(r, g, b) >= 0xf0, `band ${band.fill} is near-white`);
  assert.equal(Math.round(Number(band.opacity) * 255), 221, 'band alpha');
  const W = 585.00085, H = 165.00004;
  const near = (v, want, tol, what) => assert.ok(Math.abs(v - want) <= tol, `${what}: ${v} near ${want}`);
  near((band.box.x1 - band.box.x0) / W, 0.8, 0.05, 'band width share');
  near((band.box.y1 - band.box.y0) / H, 0.5, 0.05, 'band height share');
  near((band.box.x0 + band.box.x1) / 2, W / 2, 3, 'band centred across');
  near((band.box.y0 + band.box.y1) / 2, H / 2, 3, 'band centred down');

  const union = (list) => ({
    x0: Math.min(...list.map((p) => p.box.x0)), x1: Math.max(...list.map((p) => p.box.x1)),
    y0: Math.min(...list.map((p) => p.box.y0)), y1: Math.max(...list.map((p) => p.box.y1)),
  });
  const under = paths.slice(0, bandAt), over = paths.slice(bandAt + 1);
  for (const p of [...under, ...over]) assert.equal(p.fill, '#000', 'lettering is black');
  assert.ok(under.length >= 6 && over.length >= 6, 'a letter line under the band and one on it');
  const big = union(under), small = union(over);
  assert.ok(big.x0 >= 0 && big.x1 <= W && big.y0 >= 0 && big.y1 <= H, 'big lettering inside the view box');
  assert.ok(big.x1 - big.x0 > 0.95 * W && big.y1 - big.y0 > 0.95 * H, 'big lettering fills width and height');
  assert.ok(small.x0 > band.box.x0 && small.x1 < band.box.x1 && small.y0 > band.box.y0 && small.y1 < band.box.y1,
    'the second line lies on the band');
  assert.ok(small.y1 - small.y0 < 0.5 * (big.y1 - big.y0), 'the second line is smaller');
});
