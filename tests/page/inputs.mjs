// Generated inputs for the page's five text fields: a seeded, repeatable stream of awkward texts.
// makeRuns(seed, count) -> [{ kind: 'letters', alphabet, text, start } | { kind: 'birth', fields, start }]
// where start is 'click' or the id of the field that gets Enter.

import { seededRandom } from '../../tools/seeded-random.mjs';

// Every white space character the numeric test knows.
export const WHITE_SPACE = [
  '\t', '\n', '\v', '\f', '\r', ' ', '\u00a0', '\u1680',
  ...Array.from({ length: 11 }, (_, i) => String.fromCharCode(0x2000 + i)),
  '\u2028', '\u2029', '\u202f', '\u205f', '\u3000', '\ufeff',
];

// The capital letters of the seven alphabets; the small ones are made from them.
const CAPITALS = [
  'AĀBCČDEĒFGĢHIĪJKĶLĻMNŅOPRSŠTUŪVZŽ',
  'ABCDEFGHIJKLMNOPQRSTUVWXYZ',
  'ÄÖÜ',
  'ÅÄÖ',
  'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ',
  'ĄĆĘŁŃÓŚŹŻ',
  'Ñ',
].join('');
export const LETTERS = [...new Set([...CAPITALS, ...CAPITALS.toLowerCase(), 'ß', 'ẞ', 'ı', 'ﬂ', 'ǅ'])];

export const COMBINING_MARKS = ['\u0300', '\u0301', '\u0304', '\u0308', '\u030c', '\u0327', '\u0328', '\u0361'];
// Surrogate pairs, and halves of them standing alone.
export const ASTRAL = ['😀', '𝟘', '𝐀', '🇱🇻', '𐐷', '👩‍👩‍👧', '\ud800', '\udfff', '\udbff\udc00'];
const OTHER_DIGITS = ['٠', '١٩٨٥', '０', '１２', '߀', '६'];

// A payload sets window.__injected if it ever runs as markup.
export const MARKUP = [
  '<img src=x onerror="window.__injected=\'img\'">',
  '<script>window.__injected=\'script\'</script>',
  '<svg onload="window.__injected=\'svg\'"></svg>',
  '"><img src=x onerror=window.__injected=\'attribute\'>',
  '</span><img src=x onerror="window.__injected=\'span\'">',
  '<iframe srcdoc="<script>parent.__injected=\'iframe\'</script>"></iframe>',
  '<b>1</b>', '&lt;&amp;&#x41;', '<!--', ']]>',
];

const NUMERIC_PIECES = [
  '+', '-', '.', 'e', 'E', 'e+', 'e-', '0x', '0X', '0o', '0O', '0b', '0B', 'Infinity', 'infinity',
  'NaN', 'undefined', 'null', '_', ',', '1e21', '1e308', '9'.repeat(22), '0'.repeat(5), 'ff', 'F',
];

function makeText(random) {
  const pick = (list) => list[random(list.length)];
  const digits = () => String(random(10 ** (1 + random(6))));
  const piece = () => [
    digits, digits,
    () => pick(NUMERIC_PIECES),
    () => pick(WHITE_SPACE),
    () => pick(LETTERS),
    () => pick(LETTERS) + pick(COMBINING_MARKS),
    () => pick(COMBINING_MARKS),
    () => pick(ASTRAL),
    () => pick(OTHER_DIGITS),
    () => pick(MARKUP),
    () => String.fromCharCode(random(0x10000)),
  ][random(11)]();
  return {
    // A short mixture of pieces.
    mixture() {
      let text = '';
      for (let n = random(6); n >= 0; n--) text += piece();
      return text;
    },
    // A number as the numeric test reads it: sign, digits, point, exponent, prefix, blanks.
    numberLike() {
      const space = () => (random(4) === 0 ? pick(WHITE_SPACE) : '');
      const body = [
        () => digits(),
        () => pick(['+', '-', '']) + digits() + pick(['.', '.5', '', 'e3', 'E-2', 'e+1']),
        () => pick(['0x', '0X', '0o', '0b']) + pick(['1F', '7E9', '17', '101', '', 'g']),
        () => pick(['Infinity', '-Infinity', '+Infinity', '.5', '5.', '.', '+.5e-3']),
      ][random(4)]();
      return space() + body + space();
    },
    // Very long: up to 100 000 characters of one piece repeated.
    long() {
      const unit = piece() || 'a';
      return unit.repeat(Math.ceil((1 + random(100_000)) / unit.length));
    },
    digits,
  };
}

const BIRTH_FIELDS = ['date', 'month', 'year', 'interesting_year'];

export function makeRuns(seed, count) {
  const random = seededRandom(seed);
  const text = makeText(random);
  const anyText = () => {
    const roll = random(200);
    if (roll < 1) return text.long();
    if (roll < 5) return '';
    return roll < 120 ? text.mixture() : text.numberLike();
  };
  // Birth fields are mostly digits, so that runs get past the numeric test and the reduction.
  const birthField = () => (random(3) === 0 ? anyText() : text.digits());
  const runs = [];
  for (let i = 0; i < count; i++) {
    const start = random(10) === 0 ? 'click' : null;
    if (random(2) === 0) {
      const letterText = random(3) === 0 ? text.mixture() + text.mixture() : anyText();
      runs.push({ kind: 'letters', alphabet: String(1 + random(7)), text: letterText, start: start ?? 'entered_text' });
    } else {
      const fields = [birthField(), birthField(), birthField(), random(4) === 0 ? anyText() : text.digits()];
      runs.push({ kind: 'birth', fields, start: start ?? BIRTH_FIELDS[random(4)] });
    }
  }
  return runs;
}

// How many texts a list of runs puts into the fields.
export const inputCount = (runs) => runs.reduce((n, run) => n + (run.kind === 'letters' ? 1 : 4), 0);
