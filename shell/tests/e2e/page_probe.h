// The test's own helpers in the page, added to every load of the test's web view only: they type
// into the fields, press Enter, click, and read back what the page shows.
#pragma once

namespace numora::e2e {

inline constexpr const char* kPageProbe = R"js(
(() => {
  const byId = (id) => document.getElementById(id);
  const placeholders = {
    entered_text: 'Vārdi, burti, skaitļi', date: 'Diena', month: 'Mēnesis', year: 'Gads',
    interesting_year: 'Interesējošais gads',
  };
  const probe = {
    errors: [],
    type(id, text) {
      const field = byId(id);
      field.focus();
      field.value = text;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    },
    choose(value) {
      const select = byId('choose_alphabet');
      select.value = value;
      select.dispatchEvent(new Event('change', { bubbles: true }));
      return select.value;
    },
    // Enter as the page's handlers read it: a key down whose keyCode is 13. Returns that code.
    enter(id) {
      const field = byId(id);
      field.focus();
      const event = new KeyboardEvent('keydown', {
        key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true, cancelable: true,
      });
      field.dispatchEvent(event);
      return event.keyCode;
    },
    click(id) { byId(id).click(); },
    shown(id) { return byId(id).getClientRects().length > 0; },
    letters() { return ['result_text', 'entered_text', 'result_sum'].map((id) => byId(id).value); },
    // sum, lifeRoad, the nine matrix cells, the personal years as year/value, the life stages,
    // the year cycles and the challenges.
    birth() {
      const text = (selector) => document.querySelector(selector).textContent;
      const cells = (prefix, count) =>
        Array.from({ length: count }, (_, i) => text('#' + prefix + (i + 1))).join(',');
      const years = [0, 1, 2].map((row) =>
        text('#year-v' + row + ' .int_year') + '/' + text('#year-v' + row + ' .int_value'));
      return [text('#sum'), text('#lifeRoad'), cells('num-v', 9), years.join(','),
        cells('life-etaps-', 4), cells('year-cicle-', 4), cells('quests-', 4)];
    },
    // Everything the user sees of the page's state, as one text.
    state() {
      const fields = ['entered_text', 'date', 'month', 'year', 'interesting_year', 'result_text',
        'result_sum'].map((id) => [id, byId(id).value, byId(id).placeholder]);
      const outputs = [...document.querySelectorAll('table span, .int_year, .int_value')]
        .map((element) => element.textContent);
      return JSON.stringify([fields, byId('choose_alphabet').value, outputs,
        this.shown('btn1'), this.shown('btn2')]);
    },
    // How the page differs from its state at load; empty when it is as loaded.
    differencesFromLoad() {
      const found = [];
      for (const [id, placeholder] of Object.entries(placeholders)) {
        if (byId(id).value !== '') found.push(id + ' holds ' + byId(id).value);
        if (byId(id).placeholder !== placeholder) found.push(id + ' shows ' + byId(id).placeholder);
      }
      for (const id of ['result_text', 'result_sum']) {
        if (byId(id).value !== '') found.push(id + ' holds ' + byId(id).value);
      }
      if (byId('choose_alphabet').value !== '1') found.push('alphabet ' + byId('choose_alphabet').value);
      for (const element of document.querySelectorAll('table span, .int_year, .int_value')) {
        if (element.textContent !== '') {
          found.push((element.id || element.className) + ' shows ' + element.textContent);
        }
      }
      for (const id of ['btn1', 'btn2']) if (!this.shown(id)) found.push(id + ' hidden');
      return found;
    },
  };
  window.__numoraProbe = probe;
  // What a form submission sends: its method, its address and the number of its fields.
  addEventListener('submit', (event) => {
    const form = event.target;
    probe.submitted = [form.method, form.action, String([...new FormData(form, event.submitter)].length)];
  }, true);
  addEventListener('error', (event) => probe.errors.push(String(event.message)));
})();
)js";

}  // namespace numora::e2e
