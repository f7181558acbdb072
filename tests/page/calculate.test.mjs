import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, readState, readOutputs } from './harness.mjs';
import { cases } from '../cases.mjs';

const DATE_FIELDS = ['date', 'month', 'year', 'interesting_year'];
// Every birth-date output for 15/07/1985 with 2025 as the year of interest.
const { fields: BIRTH_1985, outputs: OUTPUTS_1985 } = cases.birthDates[0];
const letter = (alphabet, typed) => cases.letters.find(({ fields }) => fields.choose_alphabet === alphabet
  && fields.entered_text === typed).outputs;

async function birthOutputs(page) {
  const { sum, lifeRoad, matrix, personalYears, lifeStages, yearCycles, challenges } = await readOutputs(page);
  return { sum, lifeRoad, matrix, personalYears, lifeStages, yearCycles, challenges };
}
const letterOutputs = async (page) => {
  const { result_text, entered_text, result_sum } = await readOutputs(page);
  return [result_text, entered_text, result_sum];
};
const shown = async (page) => (await readState(page)).shown;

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
  for (const { fields: { choose_alphabet: alphabet, entered_text: typed }, outputs } of cases.letters) {
    const expected = [outputs.result_text, outputs.entered_text, outputs.result_sum];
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
  assert.deepEqual(await letterOutputs(page), Object.values(letter('1', 'Anna Ozola')));
  assert.deepEqual(await shown(page), [false, true]);
  await page.click('#btn2');
  assert.deepEqual(await birthOutputs(page), OUTPUTS_1985);
  assert.deepEqual(await shown(page), [false, false]);

  await page.selectOption('#choose_alphabet', '2');
  await page.click('#entered_text');
  await page.keyboard.press('Enter');
  assert.deepEqual(await letterOutputs(page), Object.values(letter('2', 'Anna Ozola')));
  for (const [field, { fields: { date, month, year }, outputs: { sum, lifeRoad } }] of [
    ['date', cases.birthDates[1]],
    ['interesting_year', cases.birthDates[2]],
  ]) {
    const values = { date, month, year };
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
