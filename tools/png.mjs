// PNG files for the tests and the artwork and icon tools, through pngjs.
//   readPng(bytes) checks the signature, every chunk's CRC, the filter of every row and the
//   header's methods, and gives { width, height, depth, colorType, interlace, data } with data as
//   8-bit RGBA whatever the file holds; pngHeader and decodeRgba are views of it.
//   encodePng({ width, height, colourType, pixels }) writes 8-bit grey+alpha (colour type 4) or
//   RGBA (6) from pixels in that layout, never interlaced, each row with the filter of the
//   smallest residues and the strongest deflate: the settings the page's artwork was made with,
//   so that the files come out byte for byte the same.
import pngjs from 'pngjs';

const { PNG } = pngjs;
const CHANNELS = { 4: 2, 6: 4 };

export function readPng(bytes) {
  return PNG.sync.read(bytes, { checkCRC: true });
}

// The header fields of a PNG file, as its IHDR chunk gives them.
export function pngHeader(bytes) {
  const { width, height, depth, colorType, interlace } = readPng(bytes);
  return { width, height, bitDepth: depth, colourType: colorType, interlace: interlace ? 1 : 0 };
}

// { width, height, rgba }: 4 bytes a pixel, straight (not premultiplied) alpha.
export function decodeRgba(bytes) {
  const { width, height, data } = readPng(bytes);
  return { width, height, rgba: data };
}

export function encodePng({ width, height, colourType, pixels }) {
  const channels = CHANNELS[colourType];
  if (!channels) throw new Error(`unsupported colour type ${colourType}`);
  if (pixels.length !== width * height * channels) throw new Error('pixel buffer does not match the size');
  const png = new PNG({ width, height, fill: false });
  png.data = Buffer.from(pixels);
  return PNG.sync.write(png, {
    colorType: colourType, inputColorType: colourType, inputHasAlpha: true,
    bitDepth: 8, filterType: -1, deflateLevel: 9, deflateStrategy: 0,
  });
}
