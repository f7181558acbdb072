// Opens the calculator page in jsdom with the real jQuery and the two engine scripts, run as
// classic scripts in the page's global scope. Nothing is fetched: the page's script elements
// and style sheet link are removed before anything loads.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import vm from 'node:vm';
import { JSDOM } from 'jsdom';
import { READER_FILE } from '../cases.mjs';

const root = new URL('../../', import.meta.url);
const require = createRequire(import.meta.url);

export const scriptFiles = [
  require.resolve('jquery/dist/jquery.min.js'),
  new URL('src/jssource/jsource01.js', root).pathname,
  new URL('src/jssource/jsource02.js', root).pathname,
];

const sources = [...scriptFiles, READER_FILE.pathname].map((file) => ({ file, text: readFileSync(file, 'utf8') }));

// The real page's markup with every script element and style sheet link taken out.
export function pageMarkup() {
  const dom = new JSDOM(readFileSync(new URL('src/index.html', root), 'utf8'));
  for (const element of dom.window.document.querySelectorAll('script, link')) element.remove();
  return dom.serialize();
}

const markup = pageMarkup();

const fieldIds = ['choose_alphabet', 'entered_text', 'date', 'month', 'year', 'interesting_year'];
const resultFieldIds = ['result_text', 'result_sum'];
const spanIds = [
  'sum', 'lifeRoad',
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `num-v${n}`),
  ...[1, 2, 3, 4].flatMap((n) => [`life-etaps-${n}`, `year-cicle-${n}`, `quests-${n}`]),
];
const yearRows = ['year-v0', 'year-v1', 'year-v2'];

// What an output shows after markStale() when no calculation has written it since.
export const STALE = 'old';

export function openPage() {
  const dom = new JSDOM(markup, { runScripts: 'outside-only' });
  const context = dom.getInternalVMContext();
  for (const { file, text } of sources) new vm.Script(text, { filename: file }).runInContext(context);
  const { window } = dom;
  const document = window.document;
  const byId = (id) => {
    const element = document.getElementById(id);
    if (!element) throw new Error(`the page has no element #${id}`);
    return element;
  };
  const cells = (row) => [
    document.querySelector(`#${row} .int_year`),
    document.querySelector(`#${row} .int_value`),
  ];

  return {
    window,
    document,
    byId,
    cells,
    // Types values into the input fields and chooses the alphabet, by id.
    set(fields) {
      for (const [id, value] of Object.entries(fields)) {
        if (!fieldIds.includes(id)) throw new Error(`#${id} is not an input field`);
        byId(id).value = value;
      }
    },
    // Fills every output with STALE, so that an output a run does not reach is seen as such.
    markStale() {
      for (const id of resultFieldIds) byId(id).value = STALE;
      for (const id of spanIds) byId(id).textContent = STALE;
      for (const row of yearRows) for (const cell of cells(row)) cell.textContent = STALE;
    },
    // Every output, named as in the table of worked examples, in this realm's objects.
    outputs: () => JSON.parse(JSON.stringify(window.readPageOutputs(document))),
  };
}

// The outputs of the birth-date calculator.
export function birthOutputs(page) {
  const { sum, lifeRoad, matrix, personalYears, lifeStages, yearCycles, challenges } = page.outputs();
  return { sum, lifeRoad, matrix, personalYears, lifeStages, yearCycles, challenges };
}

export { seededRandom } from '../../tools/seeded-random.mjs';
export { cases, pick } from '../cases.mjs';
