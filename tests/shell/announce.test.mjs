// What the shell's announcement script tells the shell after a calculation, from the very file the
// build embeds, run in jsdom on the real page: the page's handlers stand in for the calculations.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import { JSDOM } from 'jsdom';

const SCRIPT_FILE = new URL('../../shell/resources/announce.js', import.meta.url);
const script = new vm.Script(readFileSync(SCRIPT_FILE, 'utf8'), { filename: SCRIPT_FILE.pathname });
const PAGE = readFileSync(new URL('../../src/index.html', import.meta.url), 'utf8');

// The page with the script in place and a calculation that writes `writes` ({ id: value }) when
// started; gives what the shell was told after `start` (a function of the document) ran.
async function told(writes, start) {
  const dom = new JSDOM(PAGE, { runScripts: 'outside-only' });
  const { window } = dom;
  const messages = [];
  window.webkit = { messageHandlers: { numoraAnnounce: { postMessage: (text) => messages.push(text) } } };
  script.runInContext(dom.getInternalVMContext());
  const calculate = () => {
    for (const [id, value] of Object.entries(writes)) {
      const element = window.document.getElementById(id);
      if (element.matches('input')) element.value = value; else element.textContent = value;
    }
  };
  for (const id of ['entered_text', 'date', 'btn1', 'btn2']) {
    window.document.getElementById(id).addEventListener(id.startsWith('btn') ? 'click' : 'keydown', calculate);
  }
  start(window);
  await new Promise((resolve) => { window.setTimeout(resolve, 10); });
  return messages;
}

const enterIn = (id) => (window) => window.document.getElementById(id)
  .dispatchEvent(new window.KeyboardEvent('keydown', { keyCode: 13, bubbles: true, cancelable: true }));
const click = (id) => (window) => window.document.getElementById(id).click();

test('the results a calculation changed are told once, each with its label where it has one', async () => {
  const cases = [
    ['Enter in the text', { result_text: '1331 55591', result_sum: '33 = 6' }, enterIn('entered_text'),
      ['Skaitļi pēc vārda: 1331 55591. Summa: 33 = 6']],
    ['a click on the letter button', { result_text: '1', result_sum: '1' }, click('btn1'),
      ['Skaitļi pēc vārda: 1. Summa: 1']],
    ['Enter in a birth field', { sum: '369347', lifeRoad: '9', 'num-v1': '11' }, enterIn('date'), ['369347. 9']],
    ['a click on the birth button', { lifeRoad: '9' }, click('btn2'), ['9']],
    ['a calculation that writes nothing', {}, enterIn('entered_text'), []],
    ['a key other than Enter', { result_text: '1' }, (window) => window.document.getElementById('entered_text')
      .dispatchEvent(new window.KeyboardEvent('keydown', { keyCode: 65, bubbles: true })), []],
  ];
  for (const [what, writes, start, expected] of cases) {
    assert.deepEqual(await told(writes, start), expected, what);
  }
});
