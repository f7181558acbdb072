// Makes the application's icons from shell/icons/APP-ID.svg: the freedesktop hicolor PNGs and the
// macOS icon.icns. Run from anywhere: node tools/icons/generate.mjs [OUTPUT-DIR]
// (default shell/icons; another directory lets a test compare a fresh run with the committed files).
// The application id comes from the build's identity.json (NUMORA_IDENTITY, or the release build's).
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { renderPng } from './render.mjs';
import { decodeRgba } from '../png.mjs';
import { icnsFile, packedRgb, alphaMask } from './icns.mjs';

export const HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];
// ICNS chunk types in the order macOS's own tool writes them; 16 and 32 at 1x use the older
// packed RGB and mask pair, every other image is PNG data.
export const ICNS_PNG_CHUNKS = [
  ['ic11', 32], ['ic12', 64], ['ic07', 128], ['ic13', 256],
  ['ic08', 256], ['ic14', 512], ['ic09', 512], ['ic10', 1024],
];

const iconsDir = fileURLToPath(new URL('../../shell/icons/', import.meta.url));
const releaseIdentity = fileURLToPath(new URL('../../build/release/identity.json', import.meta.url));

// The identity CMake configures from the top-level CMakeLists.txt.
export function readIdentity(file = process.env.NUMORA_IDENTITY ?? releaseIdentity) {
  if (!existsSync(file)) throw new Error(`${file} is missing: configure the build first (cmake --preset release)`);
  return JSON.parse(readFileSync(file, 'utf8'));
}

export const sourceSvg = (appId) => join(iconsDir, `${appId}.svg`);

export function generateIcons(outDir, appId = readIdentity().applicationId) {
  const pngs = new Map();
  const png = (size) => pngs.get(size) ?? pngs.set(size, renderPng(sourceSvg(appId), size)).get(size);
  const written = [];
  for (const size of HICOLOR_SIZES) {
    const dir = join(outDir, 'hicolor', `${size}x${size}`, 'apps');
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, `${appId}.png`), png(size));
    written.push(join(dir, `${appId}.png`));
  }
  const small = decodeRgba(png(16));
  const medium = decodeRgba(png(32));
  const icns = icnsFile([
    { type: 'is32', data: packedRgb(small) },
    { type: 's8mk', data: alphaMask(small) },
    { type: 'il32', data: packedRgb(medium) },
    { type: 'l8mk', data: alphaMask(medium) },
    ...ICNS_PNG_CHUNKS.map(([type, size]) => ({ type, data: png(size) })),
  ]);
  writeFileSync(join(outDir, 'icon.icns'), icns);
  written.push(join(outDir, 'icon.icns'));
  return written;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const outDir = resolve(process.argv[2] ?? iconsDir);
  for (const file of generateIcons(outDir)) console.log(file);
}
