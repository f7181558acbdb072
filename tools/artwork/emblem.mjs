// The emblem: the name in tall, narrow capitals over the whole image, crossed by a near-white band that
// carries the name again in smaller letters. Everything is outlines, so the image needs no font.
import { makeRandom } from '../seeded-random.mjs';
import { smooth, transform } from './geometry.mjs';
import { strokeOutline, outlinesToPathData } from './brush.mjs';
import { LETTERS } from './letters.mjs';

export const VIEW = { width: 585.00085, height: 165.00004, nominalWidth: 780, nominalHeight: 220 };
export const BAND = {
  x: VIEW.width * 0.1, y: VIEW.height * 0.25, width: VIEW.width * 0.8, height: VIEW.height * 0.5,
  fill: '#fafaf8', alpha: 221,
};
const WORD = 'TARVIK';

// One line of lettering: its ink spans left..right and top..bottom; `stem` is the pen's width across.
function letterLine({ left, right, top, bottom, stem, random }) {
  const rx = stem / 2, ry = stem * 0.36;
  const inkWidths = [...WORD].map((ch) => LETTERS[ch].width);
  const capHeight = bottom - top - 2 * ry;
  const scale = capHeight; // letter widths are in units of the cap height
  const gap = (right - left - inkWidths.reduce((a, w) => a + w * scale + 2 * rx, 0)) / (WORD.length - 1);
  const paths = [];
  let x = left + rx;
  for (const ch of WORD) {
    const letter = LETTERS[ch];
    // Each letter leans, sits and stretches a little differently, as a hand would draw it.
    const lean = random.range(-0.025, 0.025);
    const lift = random.range(-0.012, 0.012) * capHeight;
    const stretch = random.range(0.985, 1);
    const nibAngle = random.range(-0.25, 0.05);
    const outlines = [];
    for (const stroke of letter.strokes) {
      const jittered = stroke.points.map(([px, py]) => [
        px + random.range(-0.008, 0.008),
        py + (py > 0.02 && py < 0.98 ? random.range(-0.01, 0.01) : 0),
      ]);
      const path = smooth(jittered, stroke.curved ? 8 : 4);
      const placed = path.map(([px, py]) => {
        const sy = top + ry + lift + (py * stretch + (1 - stretch) / 2) * capHeight;
        return [x + px * scale + lean * (sy - (top + bottom) / 2), sy];
      });
      const pens = placed.map(() => {
        const pressure = random.range(0.94, 1.04);
        return { rx: rx * pressure, ry: ry * pressure, angle: nibAngle };
      });
      outlines.push(strokeOutline(placed, pens));
    }
    paths.push(outlinesToPathData(outlines));
    x += letter.width * scale + 2 * rx + gap;
  }
  return paths;
}

const fmt = (v) => String(Math.round(v * 1000) / 1000);

export function makeEmblem(seed = 1207) {
  const random = makeRandom(seed);
  const big = letterLine({ left: 4, right: VIEW.width - 4, top: 4, bottom: VIEW.height - 4, stem: 18, random });
  const bandMiddle = BAND.y + BAND.height / 2, smallHeight = 44;
  const small = letterLine({
    left: BAND.x + BAND.width * 0.16, right: BAND.x + BAND.width * 0.84,
    top: bandMiddle - smallHeight / 2, bottom: bandMiddle + smallHeight / 2, stem: 6.4, random,
  });
  const { x, y, width, height } = BAND;
  const band = `M${fmt(x)} ${fmt(y)}L${fmt(x + width)} ${fmt(y)}L${fmt(x + width)} ${fmt(y + height)}L${fmt(x)} ${fmt(y + height)}Z`;
  const opacity = Math.round((BAND.alpha / 255) * 10000) / 10000;
  const lines = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${VIEW.nominalWidth}" height="${VIEW.nominalHeight}" viewBox="0 0 ${VIEW.width} ${VIEW.height}">`,
    ...big.map((d) => `<path fill="#000" d="${d}"/>`),
    `<path fill="${BAND.fill}" fill-opacity="${opacity}" d="${band}"/>`,
    ...small.map((d) => `<path fill="#000" d="${d}"/>`),
    '</svg>',
    '',
  ];
  return lines.join('\n');
}
