// The birth-date calculator, through the page's fields.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, birthOutputs, seededRandom, STALE, cases as table, pick } from './harness.mjs';

const page = openPage();
const { window } = page;

const unreducible = { name: 'ReductionError' };
const staleYears = [[STALE, STALE], [STALE, STALE], [STALE, STALE]];
const staleMatrix = Array(9).fill(STALE);
const staleFour = Array(4).fill(STALE);

function birth(date, month, year, interesting_year) {
  page.markStale();
  page.set({ date, month, year, interesting_year });
  window.calculate();
  return birthOutputs(page);
}

const birthFields = ({ date, month, year, interesting_year }) => [date, month, year, interesting_year];

test('a full run writes every output', () => {
  for (const { fields, outputs } of table.birthDates) {
    assert.deepEqual(birth(...birthFields(fields)), outputs, birthFields(fields).join(' '));
  }
});

test('birth data numbers', () => {
  // Without a year of interest: the birth data number does not depend on it.
  for (const { fields, outputs } of [...table.birthDates, ...table.birthSums]) {
    const { date, month, year } = fields;
    assert.equal(birth(date, month, year, '').sum, outputs.sum, `${date} ${month} ${year}`);
  }
});

test('a leading zero changes nothing', () => {
  const cases = [
    [['05', '07', '1985', '2025'], ['5', '7', '1985', '2025']],
    [['0015', '007', '01985', '2025'], ['15', '7', '1985', '2025']],
    [['15', '07', '1985', '02025'], ['15', '07', '1985', '2025']],
  ];
  for (const [padded, plain] of cases) {
    const a = birth(...padded);
    const b = birth(...plain);
    // The year of interest is shown as typed; everything else is the same.
    a.personalYears[0][0] = b.personalYears[0][0];
    assert.deepEqual(a, b, padded.join(' '));
  }
});

test('personal years: the year of interest as typed, then its integer value counted on', () => {
  for (const { fields, outputs } of table.personalYears) {
    const o = birth(...birthFields(fields));
    assert.deepEqual(pick(o, outputs), outputs, birthFields(fields).join(' '));
  }
});

test('a birth field that fails the numeric test changes nothing', () => {
  for (const fields of [['', '07', '1985'], ['15', 'abc', '1985'], ['15', '07', '1,5'], ['15', '07', ''],
    ['', '', ''], ['1 5', '07', '1985'], ['15', '07', '١٩٨٥']]) {
    assert.deepEqual(birth(...fields, '2025'), {
      sum: STALE, lifeRoad: STALE, matrix: staleMatrix, personalYears: staleYears,
      lifeStages: staleFour, yearCycles: staleFour, challenges: staleFour,
    }, fields.join('|'));
  }
});

test('a year of interest that fails the numeric test leaves the personal years and the matrix', () => {
  for (const interesting of ['', ' 12abc', 'abc', '20 25', '-0x7E9', '<img src=x onerror=alert(1)>']) {
    assert.deepEqual(birth('15', '07', '1985', interesting), {
      sum: '369347', lifeRoad: '9', matrix: staleMatrix, personalYears: staleYears,
      lifeStages: ['4', '2', '6', '3'], yearCycles: ['0-27', '27-36', '36-45', '45-...'], challenges: ['1', '1', '0', '2'],
    }, interesting);
  }
  assert.equal(page.document.querySelector('img[src="x"]'), null);
});

test('a birth field that passes the numeric test but holds more than digits stops the run with an error', () => {
  const cases = [[' 5', '07', '1985'], ['15', '+7', '1985'], ['15', '07', '1.5e3'], ['0x5', '07', '1985'],
    ['Infinity', '1', '1'], [' ', '1', '1'], ['15', '07', '1985 '], ['15', '-7', '1985'], ['15', '\t', '1985']];
  for (const fields of cases) {
    page.markStale();
    page.set({ date: fields[0], month: fields[1], year: fields[2], interesting_year: '2025' });
    assert.throws(() => window.calculate(), unreducible, fields.join('|'));
    // Only the birth data numbers, emptied, were written before the life path number failed.
    assert.deepEqual(birthOutputs(page), {
      sum: '', lifeRoad: STALE, matrix: staleMatrix, personalYears: staleYears,
      lifeStages: staleFour, yearCycles: staleFour, challenges: staleFour,
    }, fields.join('|'));
  }
});

test('outputs a run does not reach keep what an earlier run wrote', () => {
  const first = birth('15', '07', '1985', '2025');
  page.set({ date: '29', month: '02', year: '1988', interesting_year: '' });
  window.calculate();
  const second = birthOutputs(page);
  assert.deepEqual(second.personalYears, first.personalYears);
  assert.deepEqual(second.matrix, first.matrix);
  assert.equal(second.sum, '3912358');
  assert.deepEqual(second.yearCycles, ['0-33', '33-42', '42-51', '51-...']);

  page.set({ date: ' 1', interesting_year: '2030' });
  assert.throws(() => window.calculate(), unreducible);
  const third = birthOutputs(page);
  assert.equal(third.sum, '');
  assert.deepEqual({ ...third, sum: second.sum }, second);
});

test('a negative personal-year sum has no value; the rows and the matrix are still written', () => {
  const matrix = ['1', '2', '', '', '5', '66', '', '88', ''];
  const cases = [
    ['-16', [['-16', ''], ['-15', ''], ['-14', '']]],
    ['-2025', [['-2025', ''], ['-2024', ''], ['-2023', '']]],
    ['-1000000000', [['-1000000000', ''], ['-999999999', ''], ['-999999998', '']]],
  ];
  for (const [interesting, years] of cases) {
    const o = birth('10', '5', '2000', interesting);
    assert.deepEqual([o.personalYears, o.matrix, o.sum], [years, matrix, '8866'], interesting);
  }
});

test('integers too large to add exactly', () => {
  const nines = '9'.repeat(400);
  const cases = [
    // Below 1e21 the decimal text of the rounded sum is still a run of digits and reduces.
    ['15', '07', '123456789012345678', [['123456789012345678', '4'], ['123456789012345680', '5'],
      ['123456789012345680', '6']]],
    // From 1e21 on, and for an infinite or undefined sum, there is no value.
    ['15', '07', '1' + '0'.repeat(21), [['1' + '0'.repeat(21), ''], ['1e+21', ''], ['1e+21', '']]],
    ['15', '07', nines, [[nines, ''], ['Infinity', ''], ['Infinity', '']]],
    ['15', '07', '-' + nines, [['-' + nines, ''], ['-Infinity', ''], ['-Infinity', '']]],
    ['9'.repeat(25), '1', '2025', [['2025', ''], ['2026', ''], ['2027', '']]],
    [nines, '1', '2025', [['2025', ''], ['2026', ''], ['2027', '']]],
    [nines, '1', '-' + nines, [['-' + nines, ''], ['-Infinity', ''], ['-Infinity', '']]],
  ];
  for (const [date, month, interesting, years] of cases) {
    const o = birth(date, month, '1985', interesting);
    assert.deepEqual(o.personalYears, years, `${date.slice(0, 30)} ${month} ${interesting.slice(0, 30)}`);
  }
  const long = birth(nines, '1', '1', '2025');
  assert.deepEqual([long.sum, long.lifeRoad, long.matrix[8]], ['360211358420', '2', nines]);
});

test('cells are written as text, never as markup', () => {
  const markup = '<img src=x onerror=alert(1)>';
  window.writePersonalYears(markup, 5);
  const [year, value] = page.cells('year-v0');
  assert.equal(year.textContent, markup);
  assert.equal(year.children.length, 0);
  assert.equal(value.textContent, '5');
  assert.equal(page.document.querySelector('img[src="x"]'), null);
});

test('any input either finishes with outputs of the right form or stops with its own error', () => {
  const random = seededRandom(11);
  const pick = (list) => list[random(list.length)];
  const digits = () => pick(['0', '1', '9', '07', '1985', '9'.repeat(20), '9'.repeat(25), '9'.repeat(400)]);
  // Birth fields mostly of digits, so that every step is reached.
  const field = () => pick([
    () => pick(['-', '+', ' ', '\t', '\u00a0']) + digits(),
    () => digits() + pick(['.', '.5', 'e3', 'E-2', ' ', 'a', ',5']),
    () => pick(['0x', '0X', '0b', '0o']) + pick(['1F', '7E9', '101', '']),
    () => pick(['Infinity', '-Infinity', ' ', '', 'NaN', '-0', '+.5e-3']),
  ])();
  const birthField = () => (random(5) === 0 ? field() : digits());
  const seen = { stopped: 0, birthOnly: 0, full: 0, noValue: 0 };
  for (let run = 0; run < 3000; run++) {
    const fields = [birthField(), birthField(), birthField(), pick([digits, field])()];
    const label = fields.map((f) => f.slice(0, 30)).join('|');
    page.markStale();
    page.set({ date: fields[0], month: fields[1], year: fields[2], interesting_year: fields[3] });
    try {
      window.calculate();
    } catch (error) {
      assert.equal(error.name, 'ReductionError', `${label}: ${error}`);
      seen.stopped++;
    }
    const o = birthOutputs(page);
    assert.match(o.lifeRoad, /^([0-9]|old)$/, label);
    for (const [, value] of o.personalYears) assert.match(value, /^([0-9]?|old)$/, label);
    o.matrix.forEach((cell, i) => assert.match(cell, new RegExp(`^(${i + 1}*|old)$`), label));
    for (const cell of [...o.lifeStages, ...o.challenges]) assert.match(cell, /^([0-9]|old)$/, label);
    if (o.personalYears[0][1] === STALE) seen.birthOnly += o.lifeRoad === STALE ? 0 : 1;
    else if (o.personalYears[0][1] === '') seen.noValue++;
    else seen.full++;
  }
  for (const [outcome, count] of Object.entries(seen)) assert.ok(count > 100, `only ${count} runs ${outcome}`);
});
