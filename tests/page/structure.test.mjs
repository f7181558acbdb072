import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './harness.mjs';

let view;
before(async () => { view = await openPage(); });
after(() => view?.close());
const inPage = (fn, arg) => view.page.evaluate(fn, arg);

const SPACER = 'tab_02: &nbsp;';

// Each cell as "classes[ cN][ rN]: content", content being its elements (tag#id or tag.class) or its text.
const TABLES = [
  { name: 'letter calculator', rows: [
    ['tab_49_nb: Izvēlies alfabētu:', SPACER, 'tab_50 r5: img.bottom'],
    ['tab_49: select#choose_alphabet', SPACER],
    ['tab_49_nt: ', SPACER],
    ['tab_49: input#entered_text', SPACER],
    ['- c2: button#btn1'],
    ['tab_49_nb: Skaitļi pēc vārda:', SPACER, 'tab_49_nb: Summa:'],
    ['tab_49_bg: input#result_text', SPACER, 'tab_49_bg: input#result_sum'],
  ] },
  { name: 'birth', rows: [
    ['tab_49_nb tab_49_cnb c3: Dzimšanas datu aprēķināšana:', SPACER, 'tab_49_nb tab_49_cnb: Interesejošais gads:'],
    ['tab_16: input#date', 'tab_16: input#month', 'tab_16: input#year', SPACER, 'tab_49: input#interesting_year'],
    ['- c5: button#btn2'],
    ['tab_49_nb tab_49_cnb c3: Dzimšanas datu skaitļi:', SPACER, 'tab_49_nb tab_49_cnb: Dzīves ceļa skaitlis:'],
    ['tab_49 tab_49_c c3: span#sum', SPACER, 'tab_49 tab_49_c: span#lifeRoad'],
  ] },
  { name: 'matrix', rows: [
    ['tab_49_nb tab_49_cnb c3: Pitagora matrica:', SPACER, 'tab_49_nb tab_49_cnb c2: Individuālie gadi:'],
    ['tr#year-v0', 'tab_16: span#num-v1', 'tab_16: span#num-v4', 'tab_16: span#num-v7', SPACER, 'tab_25 int_year: ', 'tab_25 int_value: '],
    ['tr#year-v1', 'tab_16: span#num-v2', 'tab_16: span#num-v5', 'tab_16: span#num-v8', SPACER, 'tab_25 int_year: ', 'tab_25 int_value: '],
    ['tr#year-v2', 'tab_16: span#num-v3', 'tab_16: span#num-v6', 'tab_16: span#num-v9', SPACER, 'tab_25 int_year: ', 'tab_25 int_value: '],
  ] },
  { name: 'cycles heading', rows: [['tab_100: Cikli:']] },
  { name: 'cycles', rows: [
    ['tab_20: Dzīves etapi:', ...[1, 2, 3, 4].map((n) => `tab_20_c: span#life-etaps-${n}`)],
    ['tab_20: Gadu cikli:', ...[1, 2, 3, 4].map((n) => `tab_20_c: span#year-cicle-${n}`)],
    ['tab_20: Izaicinājumi:', ...[1, 2, 3, 4].map((n) => `tab_20_c: span#quests-${n}`)],
    ['-: form'],
  ] },
];

// [id, tag, type, placeholder, tabindex attribute, label or value]; null where the element has none.
const CONTROLS = [
  ['choose_alphabet', 'SELECT', 'select-one', null, null, null],
  ['entered_text', 'INPUT', 'text', 'Vārdi, burti, skaitļi', '1', ''],
  ['btn1', 'BUTTON', 'button', null, null, 'Aprēķināt'],
  ['result_text', 'INPUT', 'text', null, null, ''],
  ['result_sum', 'INPUT', 'text', null, null, ''],
  ['date', 'INPUT', 'text', 'Diena', '5', ''],
  ['month', 'INPUT', 'text', 'Mēnesis', '6', ''],
  ['year', 'INPUT', 'text', 'Gads', '7', ''],
  ['interesting_year', 'INPUT', 'text', 'Interesējošais gads', '8', ''],
  ['btn2', 'BUTTON', 'button', null, null, 'Aprēķināt'],
  ['btn0', 'INPUT', 'submit', null, null, 'Notīrīt'],
];

const OPTIONS = [
  ['1', 'Latviešu alfabēts'], ['2', 'Latīņu alfabēts'], ['3', 'Vācu alfabēts'], ['4', 'Zviedru alfabēts'],
  ['5', 'Krievu alfabēts'], ['6', 'Poļu alfabēts'], ['7', 'Spāņu alfabēts'],
];

const SPANS = ['sum', 'lifeRoad', ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `num-v${n}`),
  ...['life-etaps', 'year-cicle', 'quests'].flatMap((name) => [1, 2, 3, 4].map((n) => `${name}-${n}`))];

const DIGEST = 'sha256-/JqT3SQfawRcv/BIHPThkBvs0OEvtFFmqPF/lYI/Cxo=';
const SCRIPTS = [
  ['HEAD', 'https://code.jquery.com/jquery-3.7.1.min.js', DIGEST, 'anonymous'],
  ['HEAD', 'https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js', DIGEST, 'anonymous'],
  ['HEAD', 'jssource/jquery-local.js', null, null],
  ['BODY', 'jssource/jsource01.js', null, null],
  ['BODY', 'jssource/jsource02.js', null, null],
  ['BODY', 'jssource/jsource98.js', null, null],
  ['BODY', 'jssource/jsource99.js', null, null],
];

test('the document is UTF-8 HTML5 in standards mode, titled Numora, with the language on the body only', async () => {
  // The harness serves HTML without a charset, so UTF-8 here comes from the page's own meta element.
  assert.deepEqual(await inPage(() => ({
    compatMode: document.compatMode,
    doctype: [document.doctype?.name, document.doctype?.publicId, document.doctype?.systemId],
    characterSet: document.characterSet,
    charsetMeta: document.querySelector('meta[charset]')?.getAttribute('charset').toLowerCase(),
    title: document.title,
    htmlLang: document.documentElement.getAttribute('lang'),
    bodyLang: document.body.getAttribute('lang'),
  })), {
    compatMode: 'CSS1Compat', doctype: ['html', '', ''], characterSet: 'UTF-8', charsetMeta: 'utf-8',
    title: 'Numora', htmlLang: null, bodyLang: 'en-LV',
  });
});

test('the head holds title, charset, style sheet and the jQuery loaders; the body the wrapper table then the page scripts', async () => {
  const { head, body } = await inPage(() => {
    const describe = (el) => el.tagName + (el.getAttribute('src') ? ` ${el.getAttribute('src')}` : '')
      + (el.tagName === 'LINK' ? ` ${el.rel} ${el.getAttribute('href')}` : '');
    return { head: [...document.head.children].map(describe), body: [...document.body.children].map(describe) };
  });
  assert.deepEqual(head, ['TITLE', 'META', 'LINK stylesheet styles.css', ...SCRIPTS.slice(0, 3).map(([, src]) => `SCRIPT ${src}`)]);
  assert.deepEqual(body, ['TABLE', ...SCRIPTS.slice(3).map(([, src]) => `SCRIPT ${src}`)]);
});

test('the page has exactly its seven classic, blocking script elements, in order', async () => {
  const scripts = await inPage(() => [...document.scripts].map((s) => ({
    where: s.parentElement.tagName, src: s.getAttribute('src'), integrity: s.getAttribute('integrity'),
    crossorigin: s.getAttribute('crossorigin'), inline: s.textContent, kind: [s.type, s.async, s.defer],
  })));
  assert.deepEqual(scripts, SCRIPTS.map(([where, src, integrity, crossorigin]) => ({
    where, src, integrity, crossorigin, inline: '', kind: ['', false, false],
  })));
});

test('the wrapper table holds the five inner tables with their separators, each table styled inline by width only', async () => {
  const layout = await inPage(() => {
    const wrapper = document.body.firstElementChild;
    const cell = wrapper.rows.length === 1 && wrapper.rows[0].cells.length === 1 ? wrapper.rows[0].cells[0] : null;
    const inner = [...document.querySelectorAll('table table')];
    return {
      wrapper: [wrapper.style.width, wrapper.style.borderCollapse, wrapper.style.length, wrapper.getAttributeNames()],
      cellChildren: cell && [...cell.children].map((el) => el.tagName),
      paragraph: cell?.querySelector(':scope > p')?.textContent,
      inner: inner.map((t) => [t.style.width, t.style.length, t.getAttributeNames()]),
      styled: [...document.querySelectorAll('[style]')].map((el) => el.tagName),
      styleElements: document.querySelectorAll('style').length,
      links: [...document.querySelectorAll('link')].map((l) => l.getAttribute('href')),
    };
  });
  assert.deepEqual(layout, {
    wrapper: ['100%', 'collapse', 2, ['style']],
    cellChildren: ['TABLE', 'BR', 'TABLE', 'TABLE', 'P', 'TABLE', 'TABLE'],
    paragraph: '\u00a0',
    inner: Array(5).fill(['100%', 1, ['style']]),
    styled: Array(6).fill('TABLE'),
    styleElements: 0,
    links: ['styles.css'],
  });
});

test('each inner table has its rows and cells, with classes, spans and contents in order', async () => {
  const tables = await inPage(() => [...document.querySelectorAll('table table')].map((table) => [...table.rows].map((row) => {
    const cells = [...row.cells].map((td) => {
      const spans = (td.colSpan > 1 ? ` c${td.colSpan}` : '') + (td.rowSpan > 1 ? ` r${td.rowSpan}` : '');
      const content = td.children.length
        ? [...td.children].map((el) => el.tagName.toLowerCase() + (el.id ? `#${el.id}` : el.className ? `.${el.className}` : '')).join(' ')
        : td.innerHTML;
      return `${td.getAttribute('class') ?? '-'}${spans}: ${content}`;
    });
    return row.id ? [`tr#${row.id}`, ...cells] : cells;
  })));
  assert.deepEqual(tables, TABLES.map((t) => t.rows));
  assert.deepEqual(await inPage(() => {
    const img = document.querySelector('img');
    return [document.images.length, img.getAttribute('src'), img.className];
  }), [1, 'assets/tarvik.svg', 'bottom']);
});

test('every control has its kind, placeholder, tab index and label, and only the clear button is in a form', async () => {
  const controls = await inPage((ids) => ids.map((id) => {
    const el = document.getElementById(id);
    return [id, el.tagName, el.type, el.getAttribute('placeholder'), el.getAttribute('tabindex'),
      el.tagName === 'SELECT' ? null : el.tagName === 'BUTTON' ? el.textContent : el.value,
      el.readOnly ?? null, el.form ? 'form' : null];
  }), CONTROLS.map(([id]) => id));
  const readOnly = new Set(['result_text', 'result_sum']);
  assert.deepEqual(controls, CONTROLS.map((row) => [...row,
    row[1] === 'INPUT' ? readOnly.has(row[0]) : null,
    row[0] === 'btn0' ? 'form' : null]));
});

test('the clear form posts to #notirit with btn0, a nameless submit input, as its only control', async () => {
  assert.deepEqual(await inPage(() => {
    const forms = [...document.forms];
    return forms.map((f) => ({
      method: f.getAttribute('method'), action: f.getAttribute('action'),
      controls: [...f.elements].map((el) => el.id), children: [...f.children].map((el) => el.id),
      btn0Name: f.elements[0]?.getAttribute('name'),
    }));
  }), [{ method: 'post', action: '#notirit', controls: ['btn0'], children: ['btn0'], btn0Name: null }]);
});

test('the alphabet selector offers the seven alphabets in order, none marked, the first chosen', async () => {
  const { options, value } = await inPage(() => {
    const select = document.getElementById('choose_alphabet');
    return {
      options: [...select.options].map((o) => [o.getAttribute('value'), o.textContent, o.hasAttribute('selected')]),
      value: select.value,
    };
  });
  assert.deepEqual(options, OPTIONS.map(([v, label]) => [v, label, false]));
  assert.equal(value, '1');
});

test('the ids of the page are exactly those the scripts and the style sheet use, each once', async () => {
  const ids = await inPage(() => [...document.querySelectorAll('[id]')].map((el) => `${el.tagName} ${el.id}`));
  const expected = [...CONTROLS.map(([id, tag]) => `${tag} ${id}`), ...SPANS.map((id) => `SPAN ${id}`),
    'TR year-v0', 'TR year-v1', 'TR year-v2', 'TD choose_alphabet_label', 'TD result_text_label', 'TD result_sum_label'];
  assert.deepEqual([...ids].sort(), expected.sort());
  assert.ok(!ids.some((entry) => entry.endsWith(' notirit')));
});

test('event handler attributes sit only on the five text fields and the two calculate buttons', async () => {
  const handlers = await inPage(() => [...document.querySelectorAll('*')].flatMap((el) => el.getAttributeNames()
    .filter((name) => name.startsWith('on')).map((name) => `${el.id} ${name}`)));
  const fields = ['entered_text', 'date', 'month', 'year', 'interesting_year'];
  const expected = [...fields.flatMap((id) => ['onkeydown', 'onfocus', 'onblur'].map((on) => `${id} ${on}`)),
    'btn1 onclick', 'btn2 onclick'];
  assert.deepEqual(handlers.sort(), expected.sort());
});
