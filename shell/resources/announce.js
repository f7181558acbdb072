// Run by the shell in a script world of its own at the start of every load. After the user starts
// a calculation (Enter in a field, a click on a button), the results it changed are told to the
// shell, which has a screen reader announce them: a reader may not present the page's own live
// regions (WebKitGTK's page tree gives its reader no document to call active). The results are
// what the page marks as live regions; each is said with its label where the markup names one.
(() => {
  const results = () => Array.from(document.querySelectorAll('[aria-live] input, [aria-live] span'));
  const shown = element => (element.matches('input') ? element.value : element.textContent).trim();
  const label = element => (element.getAttribute('aria-labelledby') || '').split(/\s+/)
    .filter(id => id && id !== element.id)
    .map(id => (document.getElementById(id) || {}).textContent || '')
    .join(' ').trim();
  const said = element => [label(element), shown(element)].filter(Boolean).join(' ');

  // Before the page's own handler: what the results show now.
  const started = () => {
    const before = new Map(results().map(element => [element, shown(element)]));
    setTimeout(() => {
      const changed = results().filter(element => shown(element) && shown(element) !== before.get(element));
      if (changed.length > 0) {
        globalThis.webkit?.messageHandlers?.numoraAnnounce?.postMessage(changed.map(said).join('. '));
      }
    }, 0);
  };
  addEventListener('keydown', event => {
    if (event.keyCode === 13 && event.target.matches?.('input')) started();
  }, true);
  addEventListener('click', event => {
    if (event.target.matches?.('button')) started();
  }, true);
})();
