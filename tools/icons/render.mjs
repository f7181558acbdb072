// Renders the SVG drawing to a square PNG with Debian's rsvg-convert (librsvg2-bin).
import { execFileSync } from 'node:child_process';

export function renderPng(svgPath, size) {
  try {
    return execFileSync('rsvg-convert', ['--width', String(size), '--height', String(size), '--format', 'png', svgPath], {
      maxBuffer: 64 * 1024 * 1024,
    });
  } catch (error) {
    if (error.code === 'ENOENT') throw new Error('rsvg-convert is missing: apt-get install librsvg2-bin');
    throw error;
  }
}
