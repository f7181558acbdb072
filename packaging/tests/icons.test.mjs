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

test('the committed icons are what the generator makes from the drawing now', () => {
  const dir = mkdtempSync(join(tmpdir(), 'numora-icons-'));
  try {
    generateIcons(dir, APP_ID);
    for (const size of HICOLOR) {
      assert.ok(readFileSync(hicolorPath(dir, size)).equals(hicolorPng(size)), `${size} px: run node tools/icons/generate.mjs`);
    }
    assert.ok(readFileSync(join(dir, 'icon.icns')).equals(readFileSync(join(icons, 'icon.icns'))), 'icon.icns: run node tools/icons/generate.mjs');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
