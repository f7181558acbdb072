// Kept only for the packaging test's import: the PNG reading lives in tools/png.mjs.
export { decodeRgba, pngHeader } from '../png.mjs';
