// The shell's save and restore of the page across a new web process, from the very file the
// build embeds, run in jsdom on the real page as the shell runs it: once at the start of a load.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import { JSDOM } from 'jsdom';

const SCRIPT_FILE = new URL('../../shell/resources/page_state.js', import.meta.url);
const script = new vm.Script(readFileSync(SCRIPT_FILE, 'utf8'), { filename: SCRIPT_FILE.pathname });
const PAGE = readFileSync(new URL('../../src/index.html', import.meta.url), 'utf8');

function load(html = PAGE) {
  const dom = new JSDOM(html, { runScripts: 'outside-only' });
  script.runInContext(dom.getInternalVMContext());
  return dom.window;
}

// Everything a user can tell apart on the page.
function seen(window) {
  const { document } = window;
  return {
    values: [...document.querySelectorAll('input, select')].map((el) => `${el.id}=${el.value}`),
    texts: [...document.querySelectorAll('span[id], td.int_year, td.int_value')].map((el) => el.textContent),
    hidden: [...document.querySelectorAll('button')].map((el) => el.hidden),
    focused: document.activeElement.id || document.activeElement.tagName,
    selection: [document.activeElement.selectionStart, document.activeElement.selectionEnd],
  };
}

// A page worked through: both calculators' outputs, one button hidden, a field focused with part
// of its text selected.
function workThrough(window) {
  const { document } = window;
  const set = (id, value) => { document.getElementById(id).value = value; };
  set('choose_alphabet', '3');
  set('entered_text', 'Anna Ozola');
  set('result_text', '1331 55591');
  set('result_sum', '33 = 6');
  for (const [id, value] of [['date', '15'], ['month', '07'], ['year', '1985'], ['interesting_year', '2025']]) set(id, value);
  document.getElementById('sum').textContent = '369347';
  document.getElementById('num-v9').textContent = '99';
  document.querySelector('#year-v1 .int_year').textContent = '2026';
  document.querySelector('#year-v1 .int_value').textContent = '5';
  document.getElementById('quests-4').textContent = '2';
  document.getElementById('btn2').hidden = true;
  const month = document.getElementById('month');
  month.focus();
  month.setSelectionRange(1, 2);
}

test('a worked page comes back whole in the page loaded anew, focus and selection included', () => {
  const before = load();
  workThrough(before);
  const saved = before.numoraPageState.save();
  const after = load();
  assert.equal(after.numoraPageState.restore(saved), true);
  assert.deepEqual(seen(after), seen(before));
  assert.deepEqual(seen(after).focused, 'month');
  assert.deepEqual(seen(after).selection, [1, 2]);
});

test('a page as loaded stays as loaded, with nothing focused', () => {
  const after = load();
  const atLoad = seen(after);
  assert.equal(after.numoraPageState.restore(load().numoraPageState.save()), true);
  assert.deepEqual(seen(after), atLoad);
  assert.equal(atLoad.focused, 'BODY');
});

test('a document of another shape is left as it loaded', () => {
  const before = load();
  workThrough(before);
  const other = load(PAGE.replace('<br>', '<br><p>new</p>'));
  const atLoad = seen(other);
  assert.equal(other.numoraPageState.restore(before.numoraPageState.save()), false);
  assert.deepEqual(seen(other), atLoad);
});
