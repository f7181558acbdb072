import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, TEXT_FIELDS as FIELDS } from './harness.mjs';

// The names a screen reader speaks come from the accessibility tree, which Chromium computes as
// WebKit does for these attributes: Playwright's role queries read them.
const RESULTS = [['result_text', 'Skaitļi pēc vārda:'], ['result_sum', 'Summa:']];

let view;
before(async () => { view = await openPage(); });
after(() => view?.close());

const idOfTextbox = (name) => view.page.getByRole('textbox', { name, exact: true })
  .evaluateAll((els) => els.map((el) => el.id));

test('each text field keeps its name while it has the focus and its placeholder is gone', async () => {
  const { page } = view;
  await page.reload();
  for (const [id, name] of FIELDS) {
    await page.focus(`#${id}`);
    assert.equal(await page.$eval(`#${id}`, (el) => el.placeholder), '', `${id} focused`);
    assert.deepEqual(await idOfTextbox(name), [id], name);
  }
});

// WebKit adds a result's value to its name after the label (the field names itself second);
// the real window's accessibility test reads that.
test('the alphabet selector is named by its label cell', async () => {
  assert.deepEqual(await view.page.getByRole('combobox', { name: 'Izvēlies alfabētu:', exact: true })
    .evaluateAll((els) => els.map((el) => el.id)), ['choose_alphabet']);
});

test('each result is named by its label cell', async () => {
  await view.page.reload();
  for (const [id, label] of RESULTS) assert.deepEqual(await idOfTextbox(label), [id], id);
});

test('the results come in polite live regions, and nothing the user types is in one', async () => {
  const live = await view.page.evaluate(() => Object.fromEntries(
    ['result_text', 'result_sum', 'sum', 'lifeRoad', 'entered_text', 'date', 'month', 'year', 'interesting_year']
      .map((id) => [id, document.getElementById(id).closest('[aria-live]')?.getAttribute('aria-live') ?? null])));
  assert.deepEqual(live, {
    result_text: 'polite', result_sum: 'polite', sum: 'polite', lifeRoad: 'polite',
    entered_text: null, date: null, month: null, year: null, interesting_year: null,
  });
});
