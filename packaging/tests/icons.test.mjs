// The committed icon files: the freedesktop PNGs, a well-formed icon.icns, and both up to date.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodeRgba, pngHeader } from '../../tools/png.mjs';
import { generateIcons, readIdentity } from '../../tools/icons/generate.mjs';

const icons = fileURLToPath(new URL('../../shell/icons/', import.meta.url));
const APP_ID = readIdentity().applicationId;
const HICOLOR = [16, 24, 32, 48, 64, 128, 256, 512];
const hicolorPath = (dir, size) => join(dir, 'hicolor', `${size}x${size}`, 'apps', `${APP_ID}.png`);
const hicolorPng = (size) => readFileSync(hicolorPath(icons, size));

// type: [pixel size, kind] for every chunk icon.icns must hold.
const ICNS_CHUNKS = {
  is32: [16, 'packed'], s8mk: [16, 'mask'], il32: [32, 'packed'], l8mk: [32, 'mask'],
  ic11: [32, 'png'], ic12: [64, 'png'], ic07: [128, 'png'], ic13: [256, 'png'],
  ic08: [256, 'png'], ic14: [512, 'png'], ic09: [512, 'png'], ic10: [1024, 'png'],
};

function readIcns(file) {
  assert.equal(file.toString('latin1', 0, 4), 'icns');
  assert.equal(file.readUInt32BE(4), file.length, 'the header gives the file length');
  const chunks = [];
  for (let at = 8; at < file.length; ) {
    const size = file.readUInt32BE(at + 4);
    assert.ok(size >= 8 && at + size <= file.length, `chunk at ${at} fits in the file`);
    chunks.push({ type: file.toString('latin1', at, at + 4), size, data: file.subarray(at + 8, at + size) });
    at += size;
  }
  return chunks;
}

test('the hicolor PNGs are square RGBA at every size, transparent in the corners, solid in the middle', () => {
  for (const size of HICOLOR) {
    const png = hicolorPng(size);
    assert.deepEqual(pngHeader(png), { width: size, height: size, bitDepth: 8, colourType: 6, interlace: 0 }, `${size} px`);
    const { rgba } = decodeRgba(png);
    const alpha = (x, y) => rgba[(y * size + x) * 4 + 3];
    assert.equal(alpha(0, 0), 0, `${size} px: top-left corner`);
    assert.equal(alpha(size - 1, size - 1), 0, `${size} px: bottom-right corner`);
    assert.equal(alpha(size >> 1, size >> 1), 255, `${size} px: centre`);
  }
});

test('icon.icns has its table of contents and every usual size, with PNG data equal to the hicolor files', () => {
  const [toc, ...chunks] = readIcns(readFileSync(join(icons, 'icon.icns')));
  assert.equal(toc.type, 'TOC ');
  const listed = Array.from({ length: toc.data.length / 8 }, (_, i) => ({
    type: toc.data.toString('latin1', i * 8, i * 8 + 4), size: toc.data.readUInt32BE(i * 8 + 4),
  }));
  assert.deepEqual(listed, chunks.map(({ type, size }) => ({ type, size })), 'the table lists each chunk and its length');
  assert.deepEqual(chunks.map((c) => c.type).sort(), Object.keys(ICNS_CHUNKS).sort());

  for (const { type, data } of chunks) {
    const [pixels, kind] = ICNS_CHUNKS[type];
    if (kind === 'mask') assert.equal(data.length, pixels * pixels, `${type}: one byte a pixel`);
    if (kind === 'png') {
      const { width, height } = pngHeader(data);
      assert.deepEqual([width, height], [pixels, pixels], type);
      if (HICOLOR.includes(pixels)) assert.ok(data.equals(hicolorPng(pixels)), `${type} is the ${pixels} px PNG`);
    }
  }
});

test('an independent ICNS reader (icns2png) unpacks the 16 and 32 pixel images to the hicolor pixels', () => {
  const dir = mkdtempSync(join(tmpdir(), 'numora-icns-'));
  try {
    execFileSync('icns2png', ['-x', '-o', dir, join(icons, 'icon.icns')], { stdio: 'pipe' });
    for (const size of [16, 32]) {
      const name = readdirSync(dir).find((f) => f.startsWith(`icon_${size}x${size}x32`));
      assert.ok(name, `icns2png wrote the ${size} px image`);
      const unpacked = decodeRgba(readFileSync(join(dir, name)));
      assert.ok(unpacked.rgba.equals(decodeRgba(hicolorPng(size)).rgba), `${size} px: colour and mask`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// Another rsvg-convert rounds the edges a little differently (2.60 against 2.54: 22 of the 256
// pixels at 16 px, 4,818 at 256 px, none by more than 2 of 255); a change of the drawing moves
// pixels further and more of them (one grid stroke moved by one unit: 252 pixels by more than 8
// at 256 px, where 65 may). A pixel counts as changed when a premultiplied channel moves by more
// than CHANGED_BY; an image stays the same while at most one in MAX_CHANGED_PER of its pixels do.
const CHANGED_BY = 8;
const MAX_CHANGED_PER = 1000;

function changedPixels(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  const premultiplied = (rgba, i, c) => (c === 3 ? rgba[i + 3] : (rgba[i + c] * rgba[i + 3]) / 255);
  let changed = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    for (let c = 0; c < 4; c++) {
      if (Math.abs(premultiplied(a.rgba, i, c) - premultiplied(b.rgba, i, c)) > CHANGED_BY) {
        changed++;
        break;
      }
    }
  }
  return changed;
}

function assertSameImage(made, committed, what) {
  const changed = changedPixels(made, committed);
  const allowed = Math.floor((made.width * made.height) / MAX_CHANGED_PER);
  assert.ok(changed <= allowed,
    `${what}: ${changed} pixels differ by more than ${CHANGED_BY} (at most ${allowed}): run node tools/icons/generate.mjs`);
}

// The inverse of the packed 'is32'/'il32' code (icns.mjs).
function unpackChannel(data, at, pixels) {
  const out = [];
  while (out.length < pixels) {
    const control = data[at++];
    if (control < 0x80) {
      out.push(...data.subarray(at, at + control + 1));
      at += control + 1;
    } else {
      out.push(...Array(control - 0x80 + 3).fill(data[at++]));
    }
  }
  return { channel: out, at };
}

// Every image of an icns file as RGBA by chunk type; a packed image takes the alpha of its mask.
function icnsImages(file) {
  const chunks = readIcns(file).slice(1);
  const images = new Map();
  for (const { type, data } of chunks) {
    const [pixels, kind] = ICNS_CHUNKS[type];
    if (kind === 'png') images.set(type, decodeRgba(data));
    if (kind !== 'packed') continue;
    const mask = chunks.find((c) => ICNS_CHUNKS[c.type][0] === pixels && ICNS_CHUNKS[c.type][1] === 'mask').data;
    const rgba = Buffer.alloc(pixels * pixels * 4);
    for (let c = 0, at = 0; c < 3; c++) {
      const unpacked = unpackChannel(data, at, pixels * pixels);
      unpacked.channel.forEach((value, i) => { rgba[i * 4 + c] = value; });
      at = unpacked.at;
    }
    mask.forEach((alpha, i) => { rgba[i * 4 + 3] = alpha; });
    images.set(type, { width: pixels, height: pixels, rgba });
  }
  return { types: chunks.map((c) => c.type), images };
}

test('the committed icons are what the generator makes from the drawing now, to the renderer\'s rounding', () => {
  const dir = mkdtempSync(join(tmpdir(), 'numora-icons-'));
  try {
    generateIcons(dir, APP_ID);
    for (const size of HICOLOR) {
      const made = readFileSync(hicolorPath(dir, size));
      assert.deepEqual(pngHeader(made), pngHeader(hicolorPng(size)), `${size} px`);
      assertSameImage(decodeRgba(made), decodeRgba(hicolorPng(size)), `${size} px`);
    }
    const made = icnsImages(readFileSync(join(dir, 'icon.icns')));
    const committed = icnsImages(readFileSync(join(icons, 'icon.icns')));
    assert.deepEqual(made.types, committed.types, 'icon.icns: the same chunks in the same order');
    for (const [type, image] of made.images) assertSameImage(image, committed.images.get(type), `icon.icns ${type}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
