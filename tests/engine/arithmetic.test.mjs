// Digit sum, reduced number, sum chain and numeric test.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './harness.mjs';

const { window } = openPage();
const { countNumbers, countNumbersRecursive, return_sum, isNumeric } = window;

const unreducible = { name: 'ReductionError', message: /cannot reduce/ };

test('digit sum', () => {
  const cases = [
    ['1985', 23], ['07', 7], ['0000', 0], ['', 0], ['9999999999', 90],
    ['19a5', NaN], [' 5', NaN], ['-5', NaN], ['1.5', NaN], ['0x5', NaN],
    ['5 ', NaN], ['\u0663', NaN], ['\uff15', NaN], ['NaN', NaN],
  ];
  for (const [text, sum] of cases) assert.equal(countNumbers(text), sum, JSON.stringify(text));
});

test('reduced number', () => {
  const cases = [
    ['1985', 5], ['99', 9], ['999999999999', 9], ['10', 1], ['0', 0], ['', 0],
    ['18', 9], ['9', 9], ['0000', 0], ['0009', 9],
  ];
  for (const [text, reduced] of cases) assert.equal(countNumbersRecursive(text), reduced, text);
});

test('reduced number of every digit text is 1 + (s - 1) mod 9, or 0 when its digit sum is 0', () => {
  for (let n = 0; n <= 20000; n++) {
    for (const text of [String(n), String(n).padStart(6, '0')]) {
      const s = [...text].reduce((sum, c) => sum + Number(c), 0);
      assert.equal(countNumbersRecursive(text), s === 0 ? 0 : 1 + ((s - 1) % 9), text);
    }
  }
  assert.equal(countNumbersRecursive('9'.repeat(1_000_000)), 9);
});

test('reduction of a text with anything but the digits 0 to 9 ends at once with its own error', () => {
  const texts = [' ', ' 5', '5 ', '+5', '-5', '1.5', '1e1', '0x5', 'Infinity', 'NaN', 'abc', '\u0663',
    '1'.repeat(1_000_000) + 'x'];
  for (const text of texts) {
    assert.throws(() => countNumbersRecursive(text), unreducible, JSON.stringify(text.slice(0, 20)));
  }
});

test('sum chain', () => {
  const cases = [[0, 0], [8, 8], [10, 1], [35, 8], [99, '18 = 9'], [199, '19 = 10 = 1'], [9999, '36 = 9'],
    [1_000_000, 1], [9_999_999_999, '90 = 9']];
  for (const [total, chain] of cases) assert.strictEqual(return_sum(total), chain, String(total));
});

test('sum chain ends at the reduced number of its total', () => {
  for (let total = 0; total <= 20000; total++) {
    const last = String(return_sum(total)).split(' = ').pop();
    assert.equal(Number(last), countNumbersRecursive(String(total)), String(total));
  }
});

test('sum chain of a value that is no integer of 0 or more fails at once', () => {
  for (const total of [-5, 1.5, NaN, Infinity, 1e21]) assert.throws(() => return_sum(total), unreducible);
});

test('numeric test: the two columns', () => {
  const passes = ['1985', '07', '00012', ' 12 ', ' ', '\t', '+5', '-5', '1.5', '.5', '5.', '+.5e-3',
    '1e3', '1E-3', '0x1F', '0o17', '0b101', 'Infinity', '-Infinity', '+Infinity', '0X1f', '0O7', '0B1'];
  const fails = ['', '12a', '1,5', '1 000', '+-5', '--5', '.', '1.2.3', '1e', 'e3', '0x', '0b2',
    '-0x1F', '+0x1F', 'infinity', 'NaN', '1_000', '\u0661\u0669', '\uff11\uff19', '0o8', 'INFINITY'];
  for (const text of passes) assert.equal(isNumeric(text), true, JSON.stringify(text));
  for (const text of fails) assert.equal(isNumeric(text), false, JSON.stringify(text));
});

test('numeric test: white space around a number, or alone, passes; other blanks do not', () => {
  const spaces = ['\u0009', '\u000A', '\u000B', '\u000C', '\u000D', '\u0020', '\u00A0', '\u1680', '\u2000',
    '\u2005', '\u200A', '\u2028', '\u2029', '\u202F', '\u205F', '\u3000', '\uFEFF'];
  for (const space of spaces) {
    const name = space.codePointAt(0).toString(16);
    assert.equal(isNumeric(space), true, name);
    assert.equal(isNumeric(`${space}12${space}`), true, name);
    assert.equal(isNumeric(`1${space}2`), false, name);
  }
  for (const other of ['\u200B', '\u180E', '\u0085']) assert.equal(isNumeric(`${other}12`), false, other);
});
