// Run by the shell in a script world of its own at the start of every load. Tab at the page's
// last stop goes round to its first, and Shift+Tab at the first to the last, in the page itself:
// each key is handled in its turn with every other, however fast they come, and the focus never
// leaves the page for the toolkit's chain. The stops are the page's controls in the order Tab
// visits them: positive tabindex values ascending, then the rest in document order; hidden and
// disabled ones skipped. Done here because WebKitGTK (4.1 and 6.0, 2.50 to 2.54) hands the focus
// to the toolkit past the page's ends, and the keys that come before it is back are lost: it can
// go once WebKit goes round within the page itself.
(() => {
  const stops = () => Array.from(document.querySelectorAll(
      'input, select, textarea, button, a[href], [tabindex]'))
    .map((element, index) => ({element, index}))
    .filter(({element}) => element.tabIndex >= 0 && !element.matches(':disabled') &&
        element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden')
    .sort((a, b) => {
      const x = a.element.tabIndex, y = b.element.tabIndex;
      if (x === y) return a.index - b.index;
      if (x === 0 || y === 0) return x === 0 ? 1 : -1;
      return x - y;
    })
    .map(({element}) => element);
  // By its key code: WebKitGTK names Shift+Tab's key "Unidentified".
  const isTab = event => event.keyCode === 9 && !event.ctrlKey && !event.altKey && !event.metaKey;
  let forward = true;  // the way the latest Tab went
  addEventListener('keydown', event => {
    if (isTab(event)) forward = !event.shiftKey;
  }, true);
  // After the page's own handlers, which may take the key themselves.
  addEventListener('keydown', event => {
    if (!isTab(event) || event.defaultPrevented || event.isComposing) return;
    const all = stops();
    if (all.length === 0 || all.indexOf(document.activeElement) !== (forward ? all.length - 1 : 0)) {
      return;
    }
    event.preventDefault();
    all[forward ? 0 : all.length - 1].focus();
  });
  // Where a Tab let the focus out all the same: back in at the end it goes round to.
  globalThis.numoraFocusEnter = () => {
    const all = stops();
    if (all.length > 0 && !all.includes(document.activeElement)) {
      all[forward ? 0 : all.length - 1].focus();
    }
  };
})();
