// Thousands of generated inputs through the real fields and handlers in headless chromium: every
// calculation finishes, raises no error but the engine's own reduction error, shows no "NaN" or
// "undefined", and no typed markup ever runs. ROBUSTNESS_SEED=n replays another stream.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './harness.mjs';
import { makeRuns, inputCount, WHITE_SPACE, LETTERS, COMBINING_MARKS, ASTRAL, MARKUP } from './inputs.mjs';

const SEED = Number(process.env.ROBUSTNESS_SEED ?? 20251218);
const RUNS = 10_000;
const BATCH = 500;
// Safety nets against a hang, far above what a batch or a run takes; never timing checks.
const BATCH_BOUND_MS = 120_000;
const RUN_BOUND_MS = 30_000;

// Runs in the page: types each run into the real fields, starts it as the user would (Enter as
// a key down with key code 13, or a click while the button is shown) and checks what follows.
function runBatch({ runs, first }) {
  const byId = (id) => document.getElementById(id);
  const shown = (id) => byId(id).getClientRects().length > 0;
  const elementsAtStart = document.getElementsByTagName('*').length;
  // The outputs, not the text field, which shows what was typed.
  const outputs = () => {
    const { entered_text: _typed, ...shownOutputs } = readPageOutputs();
    return shownOutputs;
  };
  const type = (id, text) => {
    byId(id).value = text;
    byId(id).dispatchEvent(new Event('input', { bubbles: true }));
  };
  const start = (field, button) => {
    if (field === 'click' && shown(button)) {
      byId(button).click();
      return true;
    }
    const id = field === 'click' ? (button === 'btn1' ? 'entered_text' : 'date') : field;
    byId(id).dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 13, bubbles: true, cancelable: true }));
    return false;
  };
  const digitSum = (text) => [...text].reduce((sum, c) => sum + Number(c), 0);

  let errors = [];
  const onError = (event) => errors.push(event.error?.name ?? String(event.message));
  window.addEventListener('error', onError);
  const problems = [];
  const seen = { letters: 0, birthCompleted: 0, birthStopped: 0, clicks: 0 };
  try {
    runs.forEach((run, i) => {
      errors = [];
      const found = [];
      let clicked;
      if (run.kind === 'letters') {
        byId('choose_alphabet').value = run.alphabet;
        type('entered_text', run.text);
        clicked = start(run.start, 'btn1');
      } else {
        ['date', 'month', 'year', 'interesting_year'].forEach((id, n) => type(id, run.fields[n]));
        clicked = start(run.start, 'btn2');
      }
      // Asked only after a click: it lays the page out, which is slow with very long texts.
      const shownAfter = clicked && shown(run.kind === 'letters' ? 'btn1' : 'btn2');
      const o = outputs();

      const allowed = run.kind === 'letters' ? [] : ['ReductionError'];
      const stray = errors.filter((name) => !allowed.includes(name));
      if (stray.length) found.push(`error ${stray.join(', ')}`);
      for (const [id, text] of Object.entries(o).flatMap(([name, value]) => [value].flat(2).map((t) => [name, t]))) {
        if (/NaN|undefined/.test(text)) found.push(`${id} shows ${JSON.stringify(text.slice(0, 60))}`);
      }
      if (document.getElementsByTagName('*').length !== elementsAtStart) found.push('the page gained or lost elements');
      if (document.querySelector('table span *, .int_year *, .int_value *')) found.push('an output holds an element');
      if (window.__injected !== undefined) found.push(`markup ran: ${window.__injected}`);
      // A click hides its button only once the calculation has returned.
      if (clicked && shownAfter !== errors.length > 0) found.push(`after the click the button is ${shownAfter ? 'shown' : 'hidden'}`);

      if (run.kind === 'letters') {
        seen.letters++;
        // One digit or blank per kept character; the sum is their total, then its digit sums.
        const digits = o.result_text;
        const kept = byId('entered_text').value;
        if (!/^[1-9 ]*$/.test(digits) || digits.length !== kept.length) found.push('digits do not match the kept text');
        const chain = o.result_sum.split(' = ');
        const total = digitSum(digits.replaceAll(' ', ''));
        const wellFormed = chain.length >= 2 && chain.every((n) => /^[0-9]+$/.test(n)) && Number(chain[0]) === total
          && chain.slice(1).every((n, k) => Number(n) === digitSum(chain[k])) && chain.at(-1).length === 1;
        if (!wellFormed) found.push('the sum chain is wrong');
      } else {
        if (errors.length) seen.birthStopped++;
        else seen.birthCompleted++;
        const digitCells = [['lifeRoad', o.lifeRoad], ...o.lifeStages.map((t) => ['lifeStages', t]),
          ...o.challenges.map((t) => ['challenges', t]), ...o.personalYears.map(([, t]) => ['personalYears', t])];
        for (const [name, text] of digitCells) if (!/^[0-9]?$/.test(text)) found.push(`${name} shows ${text}`);
        o.matrix.forEach((text, i) => {
          if (!new RegExp(`^${i + 1}*$`).test(text)) found.push(`matrix cell ${i + 1} shows ${text.slice(0, 60)}`);
        });
      }
      if (clicked) seen.clicks++;
      if (found.length) problems.push({ index: first + i, found, outputs: o });
    });
  } finally {
    window.removeEventListener('error', onError);
  }
  return { problems, seen };
}

function withBound(promise, ms) {
  let timer;
  const bound = new Promise((resolve) => { timer = setTimeout(() => resolve(null), ms); });
  return Promise.race([promise, bound]).finally(() => clearTimeout(timer));
}

// A run as JSON, with every invisible or combining character escaped and long texts cut.
const visible = (text) => [...text].map((c) => (/^[\p{L}\p{N}\p{P}\p{S} ]$/u.test(c) ? c
  : Array.from({ length: c.length }, (_, k) => `\\u${c.charCodeAt(k).toString(16).padStart(4, '0')}`).join(''))).join('');
const describeRun = (run) => JSON.stringify(run, (key, value) => {
  if (typeof value !== 'string') return value;
  const shown = visible(value.length > 200 ? value.slice(0, 200) : value);
  return value.length > 200 ? `${shown}… (${value.length} characters)` : shown;
}).replaceAll('\\\\u', '\\u');

let view = null;
after(() => view?.close());

// After a batch hung: replays it one run at a time on a fresh page, and names the run that hangs.
async function findHangingRun(runs, first, count) {
  await view.close();
  view = await openPage();
  for (let index = first; index < first + count; index++) {
    if (!await withBound(view.page.evaluate(runBatch, { runs: [runs[index]], first: index }), RUN_BOUND_MS)) return index;
  }
  return null;
}

test('the generated stream holds every kind of awkward input', () => {
  const texts = makeRuns(SEED, RUNS).flatMap((run) => (run.kind === 'letters' ? [run.text] : run.fields));
  const all = texts.join('');
  const missing = [...WHITE_SPACE, ...LETTERS, ...COMBINING_MARKS, ...ASTRAL, ...MARKUP]
    .filter((piece) => !all.includes(piece));
  assert.deepEqual(missing, [], `seed ${SEED}`);
  assert.ok(texts.some((text) => text.length >= 50_000), `seed ${SEED}: no very long text`);
  assert.ok(texts.some((text) => /^0x/i.test(text.trim())) && texts.some((text) => /\de[+-]?\d/i.test(text)),
    `seed ${SEED}: no hexadecimal or exponent`);
});

test(`${RUNS} generated calculations on the real page (seed ${SEED})`, async () => {
  const runs = makeRuns(SEED, RUNS);
  assert.ok(inputCount(runs) >= 10_000, `only ${inputCount(runs)} inputs`);
  const dialogs = [];
  const pageErrors = [];
  const seen = { letters: 0, birthCompleted: 0, birthStopped: 0, clicks: 0 };

  view = await openPage();
  view.page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  view.page.on('pageerror', (error) => pageErrors.push(error.name));
  for (let first = 0; first < runs.length; first += BATCH) {
    // The page anew for each batch, so that the buttons can be clicked again.
    if (first > 0) await view.page.reload();
    const batch = runs.slice(first, first + BATCH);
    const range = `runs ${first} to ${first + batch.length - 1} of seed ${SEED}`;
    const result = await withBound(view.page.evaluate(runBatch, { runs: batch, first }), BATCH_BOUND_MS);
    if (!result) {
      const index = await findHangingRun(runs, first, batch.length);
      assert.fail(`${range} did not finish; ${index === null ? 'no single run hangs on its own'
        : `run ${index} does not finish: ${describeRun(runs[index])}`}`);
    }
    for (const key of Object.keys(seen)) seen[key] += result.seen[key];
    const report = result.problems.slice(0, 5).map(({ index, found, outputs }) =>
      `seed ${SEED}, run ${index}: ${found.join('; ')}\n  input ${describeRun(runs[index])}\n  outputs ${JSON.stringify(outputs)}`);
    assert.equal(result.problems.length, 0, `${result.problems.length} runs went wrong:\n${report.join('\n')}`);
    assert.equal(await view.page.evaluate(() => window.__injected), undefined, `${range}: markup ran`);
  }
  assert.deepEqual(dialogs, [], `seed ${SEED}: a dialog opened`);
  assert.ok(pageErrors.every((name) => name === 'ReductionError'), `seed ${SEED}: ${pageErrors.join(', ')}`);
  // The stream reaches every outcome often enough to mean something; a click needs its button shown.
  const least = { letters: 1000, birthCompleted: 1000, birthStopped: 100, clicks: 20 };
  for (const [outcome, count] of Object.entries(seen)) assert.ok(count >= least[outcome], `only ${count} runs: ${outcome}`);
});
