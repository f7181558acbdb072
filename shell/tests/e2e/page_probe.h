// The test's own helpers in the page, added to every load of the test's web view only, after the
// tests' shared reader (tests/read-page.js): they type into the fields, press Enter and click.
#pragma once

namespace numora::e2e {

// Puts one object, window.__numoraProbe, into the page, through which test scripts act as the user
// and read back what shows. Setting a field's value from script fires no event, so the typing and
// choosing helpers dispatch a bubbling input or change event themselves for the page's handlers to
// react. The comparison with the load returns texts such as "date holds 15", one per difference.
// The state helper needs readPageState() to be defined by the time it is called. The submit
// listener runs in the capture phase and leaves its three texts in probe.submitted, which stays
// undefined until a form is submitted.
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
    // Everything the user sees of the page's state, as one text.
    state() { return JSON.stringify(readPageState()); },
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
