import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, readState, TEXT_FIELDS as FIELDS } from './harness.mjs';


const STATE_AT_LOAD = {
  fields: {
    ...Object.fromEntries(FIELDS.map(([id, placeholder]) => [id, { value: '', placeholder }])),
    result_text: { value: '', placeholder: '' },
    result_sum: { value: '', placeholder: '' },
  },
  alphabet: '1',
  spans: Array(23).fill(''),
  personalYears: Array(6).fill(''),
  shown: [true, true],
};

// What a text field shows: its text, or its placeholder while it is empty.
const shows = (page, id) => page.$eval(`#${id}`, (el) => el.value || el.placeholder);
const focused = (page) => page.evaluate(() => document.activeElement.id);

let view;
before(async () => { view = await openPage(); });
after(() => view?.close());

test('at load every field is empty with its placeholder, the first alphabet is chosen, outputs are empty, buttons shown', async () => {
  assert.deepEqual(await readState(view.page), STATE_AT_LOAD);
  assert.deepEqual(await view.page.evaluate(() => [typeof jsFunc1, typeof jsFunc2]), ['function', 'function']);
});

test('each button helper hides its own button, which then takes no room', async () => {
  for (const [helper, own, other] of [['jsFunc1', 'btn1', 'btn2'], ['jsFunc2', 'btn2', 'btn1']]) {
    await view.page.reload();
    const heightBefore = await view.page.evaluate(() => document.body.scrollHeight);
    await view.page.evaluate((name) => window[name](), helper);
    const [ownHidden, ownBox, otherShown, heightAfter] = await view.page.evaluate(([a, b]) => [
      document.getElementById(a).hidden, document.getElementById(a).getBoundingClientRect().height,
      document.getElementById(b).checkVisibility(), document.body.scrollHeight], [own, other]);
    assert.deepEqual([ownHidden, ownBox, otherShown], [true, 0, true], helper);
    assert.ok(heightAfter < heightBefore, `${helper}: the rows below move up`);
  }
});

test('a field loses its placeholder on focus and gets it back on blur; a field holding text shows its text', async () => {
  const { page } = view;
  for (const [id, placeholder] of FIELDS) {
    await page.reload();
    await page.click(`#${id}`);
    assert.equal(await shows(page, id), '', `${id} focused empty`);
    await page.keyboard.press('Tab');
    assert.equal(await shows(page, id), placeholder, `${id} left empty`);

    await page.click(`#${id}`);
    await page.keyboard.type('12');
    await page.keyboard.press('Tab');
    assert.deepEqual(await page.$eval(`#${id}`, (el) => [el.value, el.placeholder]), ['12', placeholder], `${id} left holding text`);
    await page.click(`#${id}`);
    assert.deepEqual(await page.$eval(`#${id}`, (el) => [el.value, el.placeholder]), ['12', ''], `${id} focused holding text`);
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    assert.equal(await shows(page, id), '', `${id} emptied while focused`);
    await page.keyboard.press('Tab');
    assert.equal(await shows(page, id), placeholder, `${id} emptied and left`);
  }
});

test('Tab visits the tab-indexed fields first, then the other controls in document order', async () => {
  const { page } = view;
  await page.reload();
  const order = ['entered_text', 'date', 'month', 'year', 'interesting_year',
    'choose_alphabet', 'btn1', 'result_text', 'result_sum', 'btn2', 'btn0'];
  const visited = [];
  for (let i = 0; i < order.length; i += 1) {
    await page.keyboard.press('Tab');
    visited.push(await focused(page));
  }
  assert.deepEqual(visited, order);
});

test('the result fields cannot be typed into', async () => {
  const { page } = view;
  await page.reload();
  for (const id of ['result_text', 'result_sum']) {
    await page.focus(`#${id}`);
    await page.keyboard.type('99');
    assert.equal(await page.$eval(`#${id}`, (el) => el.value), '', id);
  }
});

test('"Notīrīt" posts an empty form to the page and shows it anew in its state at load, from the top', async () => {
  const view2 = await openPage({ viewport: { width: 650, height: 400 } });
  try {
    const { page, origin } = view2;
    // Twice: the second time the page's address already carries the fragment.
    for (const round of [1, 2]) {
      for (const [id] of FIELDS) await page.fill(`#${id}`, `${round}x`);
      await page.selectOption('#choose_alphabet', '5');
      await page.evaluate(() => {
        // The writes a calculation makes, then the hiding a click makes.
        document.getElementById('result_text').value = '1331';
        document.getElementById('result_sum').value = '8 = 8';
        for (const el of document.querySelectorAll('table span, .int_year, .int_value')) el.textContent = '7';
        jsFunc1();
        jsFunc2();
      });
      await page.$eval('#btn0', (el) => el.scrollIntoView());
      assert.ok(await page.evaluate(() => window.scrollY) > 0, `round ${round}: scrolled down to the button`);
      const [request] = await Promise.all([
        page.waitForRequest((r) => r.method() === 'POST'),
        page.waitForEvent('load'),
        page.click('#btn0'),
      ]);
      assert.equal(request.url().replace(/#.*/, ''), `${origin}/`, `round ${round}`);
      assert.ok(!request.postData(), `round ${round}: empty form body`);
      assert.equal(page.url(), `${origin}/#notirit`);
      assert.deepEqual(await readState(page), STATE_AT_LOAD, `round ${round}`);
      assert.equal(await page.evaluate(() => window.scrollY), 0, `round ${round}: shown from the top`);
    }
  } finally {
    await view2.close();
  }
});
