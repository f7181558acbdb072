// What the page shows, read the same way by every test: the outputs of both calculators, and the
// whole state a user sees. A classic script: the engine tests run it in jsdom's page, the
// Chromium tests and the shell's end-to-end program add it to every page they open. It only
// reads; the page never sees it.
/* exported readPageOutputs, readPageState */

// Every output by its name in tests/cases/worked-examples.json.
function readPageOutputs(doc = document) {
  const value = (id) => doc.getElementById(id).value;
  const text = (selector) => doc.querySelector(selector).textContent;
  const cells = (prefix, count) => Array.from({ length: count }, (_, i) => text(`#${prefix}${i + 1}`));
  return {
    result_text: value('result_text'),
    entered_text: value('entered_text'),
    result_sum: value('result_sum'),
    sum: text('#sum'),
    lifeRoad: text('#lifeRoad'),
    matrix: cells('num-v', 9),
    personalYears: [0, 1, 2].map((row) => [text(`#year-v${row} .int_year`), text(`#year-v${row} .int_value`)]),
    lifeStages: cells('life-etaps-', 4),
    yearCycles: cells('year-cicle-', 4),
    challenges: cells('quests-', 4),
  };
}

// The fields with their placeholders, the alphabet, every output cell and whether each button
// is shown.
function readPageState(doc = document) {
  const texts = (selector) => [...doc.querySelectorAll(selector)].map((element) => element.textContent);
  const fields = ['entered_text', 'date', 'month', 'year', 'interesting_year', 'result_text', 'result_sum'];
  return {
    fields: Object.fromEntries(fields.map((id) => {
      const element = doc.getElementById(id);
      return [id, { value: element.value, placeholder: element.placeholder }];
    })),
    alphabet: doc.getElementById('choose_alphabet').value,
    spans: texts('table span'),
    personalYears: texts('.int_year, .int_value'),
    shown: ['btn1', 'btn2'].map((id) => doc.getElementById(id).getClientRects().length > 0),
  };
}

// Made global explicitly: a browser's hook for scripts run before the page may wrap them.
Object.assign(globalThis, { readPageOutputs, readPageState });
