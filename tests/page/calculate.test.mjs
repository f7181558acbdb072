import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, readState } from './harness.mjs';

const DATE_FIELDS = ['date', 'month', 'year', 'interesting_year'];
const BIRTH_1985 = { date: '15', month: '07', year: '1985', interesting_year: '2025' };

// Every birth-date output for 15/07/1985 with 2025 as the year of interest.
const OUTPUTS_1985 = {
  sum: '369347', lifeRoad: '9',
  matrix: ['11', '', '33', '4', '55', '6', '77', '8', '99'],
  personalYears: [['2025', '4'], ['2026', '5'], ['2027', '6']],
  lifeStages: ['4', '2', '6', '3'],
  yearCycles: ['0-27', '27-36', '36-45', '45-...'],
  challenges: ['1', '1', '0', '2'],
};

const LETTERS = [
  // [alphabet, typed, result_text, entered_text afterwards, result_sum]
  ['1', 'Anna Ozola', '1331 55591', 'Anna Ozola', '33 = 6'],
  ['2', 'Anna Ozola', '1551 68631', 'Anna Ozola', '36 = 9'],
  ['1', 'Jānis-2024!', '623482 24', 'Jānis2024', '31 = 4'],
];

function birthOutputs(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector).textContent;
    const four = (name) => [1, 2, 3, 4].map((n) => text(`#${name}-${n}`));
    return {
      sum: text('#sum'), lifeRoad: text('#lifeRoad'),
      matrix: [1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => text(`#num-v${n}`)),
      personalYears: [0, 1, 2].map((row) => [text(`#year-v${row} .int_year`), text(`#year-v${row} .int_value`)]),
      lifeStages: four('life-etaps'), yearCycles: four('year-cicle'), challenges: four('quests'),
    };
  });
}
const letterOutputs = (page) => page.evaluate(() => ['result_text', 'entered_text', 'result_sum']
  .map((id) => document.getElementById(id).value));
const shown = (page) => page.evaluate(() => ['btn1', 'btn2'].map((id) => document.getElementById(id).checkVisibility()));

async function typeInto(page, values) {
  for (const [id, value] of Object.entries(values)) {
    await page.click(`#${id}`);
    await page.keyboard.press('End');
    while (await page.$eval(`#${id}`, (el) => el.value) !== '') await page.keyboard.press('Backspace');
    await page.keyboard.type(value);
  }
}

let view;
const errors = [];
const dialogs = [];
before(async () => {
  view = await openPage();
  view.page.on('pageerror', (error) => errors.push(error.message));
  view.page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
});
after(() => view?.close());
const fresh = async () => {
  await view.page.reload();
  errors.length = 0;
};

test('Enter in the text field runs the letter calculation under the chosen alphabet and leaves its button shown', async () => {
  const { page } = view;
  for (const [alphabet, typed, ...expected] of LETTERS) {
    await fresh();
    await page.selectOption('#choose_alphabet', alphabet);
    await typeInto(page, { entered_text: typed });
    assert.deepEqual(await letterOutputs(page), ['', typed, ''], `${typed}: other keys only edit`);
    await page.keyboard.press('Enter');
    assert.deepEqual(await letterOutputs(page), expected, `${alphabet} ${typed}`);
    assert.deepEqual(await shown(page), [true, true]);
  }
  assert.deepEqual(errors, []);
});

test('Enter in any of the four date fields runs the birth-date calculation and leaves its button shown', async () => {
  const { page } = view;
  for (const field of DATE_FIELDS) {
    await fresh();
    const empty = await birthOutputs(page);
    await typeInto(page, BIRTH_1985);
    assert.deepEqual(await birthOutputs(page), empty, 'other keys only edit');
    await page.click(`#${field}`);
    await page.keyboard.press('Enter');
    assert.deepEqual(await birthOutputs(page), OUTPUTS_1985, `Enter in ${field}`);
    assert.deepEqual(await shown(page), [true, true], `Enter in ${field}`);
  }
  assert.deepEqual(errors, []);
});

test('a click on a button calculates, then hides that button; Enter still calculates afterwards', async () => {
  const { page } = view;
  await fresh();
  await typeInto(page, { entered_text: 'Anna Ozola', ...BIRTH_1985 });
  await page.click('#btn1');
  assert.deepEqual(await letterOutputs(page), ['1331 55591', 'Anna Ozola', '33 = 6']);
  assert.deepEqual(await shown(page), [false, true]);
  await page.click('#btn2');
  assert.deepEqual(await birthOutputs(page), OUTPUTS_1985);
  assert.deepEqual(await shown(page), [false, false]);

  await page.selectOption('#choose_alphabet', '2');
  await page.click('#entered_text');
  await page.keyboard.press('Enter');
  assert.deepEqual(await letterOutputs(page), ['1551 68631', 'Anna Ozola', '36 = 9']);
  for (const [field, values, sum, lifeRoad] of [
    ['date', { date: '29', month: '02', year: '1988' }, '3912358', '3'],
    ['interesting_year', { date: '31', month: '12', year: '1999' }, '3582911', '8'],
  ]) {
    await typeInto(page, values);
    await page.click(`#${field}`);
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.evaluate(() => [$('#sum').text(), $('#lifeRoad').text()]), [sum, lifeRoad], field);
  }
  assert.deepEqual(await shown(page), [false, false]);
  assert.deepEqual(errors, []);
});

test('a click on the birth-date button with empty birth fields hides it and changes no output', async () => {
  const { page } = view;
  await fresh();
  await typeInto(page, BIRTH_1985);
  await page.click('#year');
  await page.keyboard.press('Enter');
  await typeInto(page, { date: '', month: '', year: '' });
  // Placeholders aside, which follow the focus.
  const state = async () => {
    const { fields, ...rest } = await readState(page);
    return { ...rest, values: Object.values(fields).map((f) => f.value) };
  };
  const before = await state();
  await page.click('#btn2');
  assert.deepEqual(await state(), { ...before, shown: [true, false] });
  assert.deepEqual(await birthOutputs(page), OUTPUTS_1985);
  assert.deepEqual(errors, []);
});

test('a calculation that ends in a script error leaves the clicked button shown', async () => {
  const { page } = view;
  await fresh();
  // '+5' passes the numeric test but has no digit sum, so the calculation stops before returning.
  await typeInto(page, { ...BIRTH_1985, date: '+5' });
  await page.click('#btn2');
  assert.equal(errors.length, 1);
  assert.deepEqual(await shown(page), [true, true]);
});

test('typed markup stays text: nothing is created and nothing runs', async () => {
  const { page } = view;
  const markup = ['<img src=x onerror=alert(1)>', '<b>x</b>'];
  for (const [alphabet, typed, kept] of [
    ['2', markup[0], 'img srcx onerroralert1'],
    ['1', markup[0], 'img src onerroralert1'],
    ['2', markup[1], 'bxb'],
  ]) {
    await fresh();
    const elements = await page.evaluate(() => document.querySelectorAll('*').length);
    await page.selectOption('#choose_alphabet', alphabet);
    await typeInto(page, { entered_text: typed, ...BIRTH_1985, interesting_year: markup[1] });
    await page.click('#entered_text');
    await page.keyboard.press('Enter');
    await page.click('#btn2');
    await page.click('#interesting_year');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#entered_text', (el) => el.value), kept, typed);
    // The year of interest fails the numeric test, so the personal years stay empty; the rest is calculated.
    assert.deepEqual(await birthOutputs(page), { ...OUTPUTS_1985, matrix: Array(9).fill(''), personalYears: Array(3).fill(['', '']) });
    assert.deepEqual(await page.evaluate(() => [document.querySelectorAll('*').length, document.images.length,
      document.querySelectorAll('b').length]), [elements, 1, 0], typed);
  }
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
});

test('"Notīrīt" after calculations returns the page to its state at load', async () => {
  const { page } = view;
  await fresh();
  const atLoad = await readState(page);
  await page.selectOption('#choose_alphabet', '3');
  await typeInto(page, { entered_text: 'Straße', ...BIRTH_1985 });
  await page.click('#btn1');
  await page.click('#btn2');
  assert.notDeepEqual(await readState(page), atLoad);
  await Promise.all([page.waitForEvent('load'), page.click('#btn0')]);
  assert.deepEqual(await readState(page), atLoad);
});
