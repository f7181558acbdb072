// The letter calculator, through the page's fields.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, seededRandom, cases as table } from './harness.mjs';

const page = openPage();
const { window } = page;

function letters(alphabet, typed) {
  page.markStale();
  page.set({ choose_alphabet: alphabet, entered_text: typed });
  window.check_sum();
  const o = page.outputs();
  return [o.result_text, o.entered_text, o.result_sum];
}

const alphabets = {
  1: ['value_array_latvian', 'A Ā B C Č D E Ē F G Ģ H I Ī J K Ķ L Ļ M N Ņ O P R S Š T U Ū V Z Ž'],
  2: ['value_array_latin', 'A B C D E F G H I J K L M N O P Q R S T U V W X Y Z'],
  3: ['value_array_vacu', 'A B C D E F G H I J K L M N O P Q R S T U V W X Y Z Ä Ö Ü ß'],
  4: ['value_array_zviedru', 'A B C D E F G H I J K L M N O P Q R S T U V W X Y Z Å Ä Ö'],
  5: ['value_array_krievu', 'А Б В Г Д Е Ё Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я'],
  6: ['value_array_polu', 'A Ą B C Ć D E Ę F G H I J K L Ł M N Ń O Ó P R S Ś T U W Y Z Ź Ż'],
  7: ['value_array_spanu', 'A B C D E F G H I J K L M N Ñ O P Q R S T U V W X Y Z'],
};

test('each table holds the letter at position p of its alphabet in group ((p - 1) mod 9) + 1', () => {
  for (const [name, order] of Object.values(alphabets)) {
    const groups = Array(9).fill('');
    order.split(' ').forEach((letter, p) => { groups[p % 9] += letter; });
    assert.deepEqual([...window[name]], groups, name);
  }
  assert.deepEqual([...window.value_array_number], ['1', '2', '3', '4', '5', '6', '7', '8', '9']);
});

test('every letter of each alphabet, in either case, counts its value', () => {
  for (const [value, [, order]] of Object.entries(alphabets)) {
    const capitals = order.split(' ');
    const expected = capitals.map((_, p) => (p % 9) + 1).join('');
    const small = capitals.map((c) => (c === 'ß' ? c : c.toLowerCase()));
    for (const typed of [capitals.join(''), small.join('')]) {
      assert.equal(letters(value, typed)[0], expected, `${value}: ${typed}`);
    }
  }
});

test('worked examples', () => {
  for (const { fields, outputs } of table.letters) {
    const expected = [outputs.result_text, outputs.entered_text, outputs.result_sum];
    const value = fields.choose_alphabet;
    const typed = fields.entered_text;
    assert.deepEqual(letters(value, typed), expected, `${value}: ${typed}`);
    // A run on its own rewritten input gives the same outputs.
    assert.deepEqual(letters(value, expected[1]), expected, `${value}: ${typed}, again`);
  }
});

test('the total is shown with its sum chain', () => {
  const cases = [
    ['8', '8 = 8'], ['55', '10 = 1'], ['9998', '35 = 8'], ['9'.repeat(11), '99 = 18 = 9'],
    ['1' + '9'.repeat(22), '199 = 19 = 10 = 1'], ['9'.repeat(1111), '9999 = 36 = 9'],
    ['a'.repeat(1_000_000), '1000000 = 1'],
  ];
  for (const [typed, sum] of cases) assert.equal(letters('2', typed)[2], sum, typed.slice(0, 30));
});

test('edge cases', () => {
  const cases = [
    // "0" is a blank; only U+0020 is a blank.
    ['1', '100', '1  ', '100', '1 = 1'],
    ['1', ' 0 ', '   ', ' 0 ', '0 = 0'],
    ['1', 'a\tb\u00a0c\u3000d', '1346', 'abcd', '14 = 5'],
    // Digits count their own value under every alphabet.
    ...['1', '2', '3', '4', '5', '6', '7'].map((v) => [v, '1234567890', '123456789 ', '1234567890', '45 = 9']),
    // Letters of other alphabets are dropped.
    ['2', 'Ñ', '', '', '0 = 0'],
    ['7', 'Ññ', '66', 'Ññ', '12 = 3'],
    ['6', 'QVXqvx', '', '', '0 = 0'],
    ['5', 'Maria', '', '', '0 = 0'],
    ['2', 'Мария', '', '', '0 = 0'],
    ['5', 'Ёжик ё', '7813 7', 'Ёжик ё', '26 = 8'],
    // "ß" counts only under German, and only by itself; the capital ẞ is in no table.
    ['3', 'ß', '3', 'ß', '3 = 3'],
    ...['1', '2', '4', '5', '6', '7'].map((v) => [v, 'ß1', '1', '1', '1 = 1']),
    ...['1', '2', '3', '4', '5', '6', '7'].map((v) => [v, '\u1e9e', '', '', '0 = 0']),
    // A character whose upper case is a table letter, or a run of one group, counts as that.
    ['1', 'ı', '4', 'ı', '4 = 4'],
    ['2', 'ı', '9', 'ı', '9 = 9'],
    ['1', 'ſ', '8', 'ſ', '8 = 8'],
    ['1', 'ﬂ', '9', 'ﬂ', '9 = 9'],
    ['2', 'ﬂ', '', '', '0 = 0'],
    ['1', 'ﬀﬁ', '', '', '0 = 0'],
    // No normalisation: a combining mark is dropped and its base letter counts.
    ['1', 'A\u0304', '1', 'A', '1 = 1'],
    ['1', '\u0100', '2', '\u0100', '2 = 2'],
    // A character outside the BMP is dropped whole, both halves of its pair.
    ['2', 'a😀b', '12', 'ab', '3 = 3'],
    ['2', '\ud801\udc28', '', '', '0 = 0'],
    // Markup is only text here.
    ['2', '<b>a</b>', '212', 'bab', '5 = 5'],
  ];
  for (const [value, typed, ...expected] of cases) {
    assert.deepEqual(letters(value, typed), expected, `${value}: ${JSON.stringify(typed)}`);
  }
});

test('any text: digits and blanks match the kept input one for one and add up to the total', () => {
  const pool = [...'aAzZ0123456789 \t.-ßẞıﬂſĀāČŅņŠžĶЁёЖжЯяÄÖÜÅÑñŁłŻżÓ'];
  pool.push('😀', '\u0304', '\ud800', '\udc00');
  const random = seededRandom(7);
  for (let run = 0; run < 500; run++) {
    const value = String(1 + random(7));
    const typed = Array.from({ length: random(40) }, () => pool[random(pool.length)]).join('');
    const [digits, kept, sum] = letters(value, typed);
    assert.equal(digits.length, kept.length, typed);
    assert.match(digits, /^[1-9 ]*$/);
    const total = [...digits].reduce((t, c) => t + (c === ' ' ? 0 : Number(c)), 0);
    assert.equal(sum, `${total} = ${window.return_sum(total)}`);
    assert.deepEqual(letters(value, kept), [digits, kept, sum], `${value}: ${JSON.stringify(typed)}`);
  }
});
