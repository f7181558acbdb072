// The shell's Tab wrap, from the very file the build embeds, run in jsdom the way the shell runs
// it: once, before the page's markup is there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import { JSDOM } from 'jsdom';

const SCRIPT_FILE = new URL('../../shell/resources/focus_wrap.js', import.meta.url);
const script = new vm.Script(readFileSync(SCRIPT_FILE, 'utf8'), { filename: SCRIPT_FILE.pathname });

// jsdom lays nothing out, so no element has client rects; a browser gives one to every element
// that is rendered, that is, with no display: none on it or above it.
function withBoxes(window) {
  window.Element.prototype.getClientRects = function getClientRects() {
    for (let element = this; element; element = element.parentElement) {
      if (window.getComputedStyle(element).display === 'none') return [];
    }
    return [new window.DOMRect(0, 0, 10, 10)];
  };
}

// As WebKitGTK sends them: by key code, Shift+Tab's key named "Unidentified".
const KEYS = {
  'Tab': { keyCode: 9, key: 'Tab' },
  'shift+Tab': { keyCode: 9, key: 'Unidentified', shiftKey: true },
  'ctrl+Tab': { keyCode: 9, key: 'Tab', ctrlKey: true },
  'alt+shift+Tab': { keyCode: 9, key: 'Unidentified', altKey: true, shiftKey: true },
  'meta+Tab': { keyCode: 9, key: 'Tab', metaKey: true },
  'composing Tab': { keyCode: 9, key: 'Tab', isComposing: true },
  'Enter': { keyCode: 13, key: 'Enter' },
};

// Opens `page`, focuses `from` (none: the body), then takes each step: a key pressed where the
// focus is, or "enter" for the shell's call after the focus left the view. The page's own
// handler may do `pageDoes` ("preventDefault" or "stopPropagation") to every Tab. Gives where
// the focus ends and, for each key, whether its default action was prevented.
function run({ page, from, steps, pageDoes }) {
  const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', { runScripts: 'outside-only' });
  const { window } = dom;
  withBoxes(window);
  script.runInContext(dom.getInternalVMContext());
  const { document } = window;
  document.body.innerHTML = page;
  if (pageDoes) {
    document.addEventListener('keydown', (event) => { if (event.keyCode === 9) event[pageDoes](); });
  }
  if (from) document.getElementById(from).focus();
  const prevented = [];
  for (const step of steps) {
    if (step === 'enter') {
      window.numoraFocusEnter();
      continue;
    }
    const event = new window.KeyboardEvent('keydown', { ...KEYS[step], bubbles: true, cancelable: true });
    document.activeElement.dispatchEvent(event);
    prevented.push(event.defaultPrevented);
  }
  const focus = document.activeElement === document.body ? 'body' : document.activeElement.id;
  return { focus, prevented };
}

const THREE = '<input id="a"><button id="b">b</button><input id="c">';
// Tab's order here: p1, p2 (positive, ascending), then z, y, s (in document order); n is no stop.
const ORDERED = '<input id="z"><input id="p2" tabindex="2"><input id="p1" tabindex="1"><button id="y">y</button>'
  + '<input id="n" tabindex="-1"><span id="s" tabindex="0">s</span><a id="bare">no stop</a>';
// Only a and c are stops: the rest are hidden, invisible or disabled.
const SKIPPED = '<input id="hid" hidden><input id="a"><div style="display: none"><button id="none">x</button></div>'
  + '<input id="c"><input id="invisible" style="visibility: hidden">'
  + '<div style="visibility: hidden"><button id="inherits">x</button></div>'
  + '<button id="off" disabled>x</button><fieldset disabled><input id="in_off"></fieldset>';

const cases = [
  { name: 'Tab at the last stop goes to the first', page: THREE, from: 'c', steps: ['Tab'], focus: 'a', prevented: [true] },
  { name: 'Shift+Tab at the first stop goes to the last', page: THREE, from: 'a', steps: ['shift+Tab'], focus: 'c', prevented: [true] },
  { name: 'round and back', page: THREE, from: 'c', steps: ['Tab', 'shift+Tab', 'Tab'], focus: 'a', prevented: [true, true, true] },
  { name: 'Tab in the middle is the browser\'s', page: THREE, from: 'b', steps: ['Tab'], focus: 'b', prevented: [false] },
  { name: 'Shift+Tab in the middle is the browser\'s', page: THREE, from: 'b', steps: ['shift+Tab'], focus: 'b', prevented: [false] },
  { name: 'Tab at the first stop is the browser\'s', page: THREE, from: 'a', steps: ['Tab'], focus: 'a', prevented: [false] },
  { name: 'Shift+Tab at the last stop is the browser\'s', page: THREE, from: 'c', steps: ['shift+Tab'], focus: 'c', prevented: [false] },
  { name: 'another key at the last stop is the browser\'s', page: THREE, from: 'c', steps: ['Enter'], focus: 'c', prevented: [false] },

  { name: 'positive tabindex: Tab at the last 0 in document order goes to the lowest', page: ORDERED, from: 's', steps: ['Tab'], focus: 'p1', prevented: [true] },
  { name: 'positive tabindex: Shift+Tab at the lowest goes to the last', page: ORDERED, from: 'p1', steps: ['shift+Tab'], focus: 's', prevented: [true] },
  { name: 'positive tabindex: the first in document order is no end', page: ORDERED, from: 'z', steps: ['shift+Tab'], focus: 'z', prevented: [false] },
  { name: 'positive tabindex: the higher one is no end', page: ORDERED, from: 'p2', steps: ['shift+Tab', 'Tab'], focus: 'p2', prevented: [false, false] },
  { name: 'tabindex -1 is no stop', page: ORDERED, from: 'n', steps: ['Tab', 'shift+Tab'], focus: 'n', prevented: [false, false] },
  {
    name: 'positive tabindex only: ascending, equal ones in document order',
    page: '<input id="h" tabindex="5"><input id="i" tabindex="3"><input id="j" tabindex="3">',
    from: 'h', steps: ['Tab', 'shift+Tab', 'shift+Tab'], focus: 'h', prevented: [true, true, false],
  },

  { name: 'hidden, invisible and disabled: Tab at the last shown goes to the first', page: SKIPPED, from: 'c', steps: ['Tab'], focus: 'a', prevented: [true] },
  { name: 'hidden, invisible and disabled: Shift+Tab at the first goes to the last shown', page: SKIPPED, from: 'a', steps: ['shift+Tab'], focus: 'c', prevented: [true] },
  {
    name: 'visible inside a hidden parent is a stop',
    page: '<input id="a"><div style="visibility: hidden"><input id="shown" style="visibility: visible"></div>',
    from: 'shown', steps: ['Tab'], focus: 'a', prevented: [true],
  },

  { name: 'a Tab the page took is left to it', page: THREE, from: 'c', steps: ['Tab'], pageDoes: 'preventDefault', focus: 'c', prevented: [true] },
  { name: 'a Tab the page stopped is left to the browser', page: THREE, from: 'c', steps: ['Tab'], pageDoes: 'stopPropagation', focus: 'c', prevented: [false] },
  { name: 'ctrl+Tab is left alone', page: THREE, from: 'c', steps: ['ctrl+Tab'], focus: 'c', prevented: [false] },
  { name: 'alt+Shift+Tab is left alone', page: THREE, from: 'a', steps: ['alt+shift+Tab'], focus: 'a', prevented: [false] },
  { name: 'meta+Tab is left alone', page: THREE, from: 'c', steps: ['meta+Tab'], focus: 'c', prevented: [false] },
  { name: 'a Tab while composing is left alone', page: THREE, from: 'c', steps: ['composing Tab'], focus: 'c', prevented: [false] },

  { name: 'entering before any Tab: the first stop', page: THREE, steps: ['enter'], focus: 'a', prevented: [] },
  { name: 'entering after Tab: the first stop', page: THREE, from: 'b', steps: ['shift+Tab', 'Tab', 'enter'], focus: 'b', prevented: [false, false] },
  { name: 'entering after Tab let the focus out: the first stop', page: THREE, steps: ['shift+Tab', 'Tab', 'enter'], focus: 'a', prevented: [false, false] },
  { name: 'entering after Shift+Tab let the focus out: the last stop', page: THREE, steps: ['Tab', 'shift+Tab', 'enter'], focus: 'c', prevented: [false, false] },
  { name: 'entering from a control that is no stop', page: ORDERED, from: 'n', steps: ['shift+Tab', 'enter'], focus: 's', prevented: [false] },
  { name: 'entering after Shift+Tab then ctrl+Tab: the last stop', page: THREE, steps: ['shift+Tab', 'ctrl+Tab', 'enter'], focus: 'c', prevented: [false, false] },
  { name: 'entering after a Shift+Tab the page stopped: the last stop', page: THREE, steps: ['shift+Tab', 'enter'], pageDoes: 'stopPropagation', focus: 'c', prevented: [false] },
  { name: 'entering skips what is not shown', page: SKIPPED, steps: ['shift+Tab', 'enter'], focus: 'c', prevented: [false] },

  { name: 'an empty page: Tab is the browser\'s', page: '', steps: ['Tab', 'shift+Tab', 'enter'], focus: 'body', prevented: [false, false] },
  {
    name: 'a page with no stop shown: nothing to go round',
    page: '<button id="off" disabled>x</button><input id="hid" hidden><p>text</p>',
    steps: ['Tab', 'shift+Tab', 'enter'], focus: 'body', prevented: [false, false],
  },
];

test('Tab and Shift+Tab go round the page\'s stops, and numoraFocusEnter comes back in at the right end', () => {
  for (const { name, focus, prevented, ...situation } of cases) {
    assert.deepEqual(run(situation), { focus, prevented }, name);
  }
});
