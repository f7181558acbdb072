// Run by the shell in a script world of its own at the start of every load. When the shell has to
// give the page a new web process, save() takes what the user typed, chose and was shown, and
// restore() puts it back into the same page loaded anew: field values, the alphabet, every
// result, which buttons are hidden, and the focused control with its selection. Elements are
// known by their place in the document, which is the same for the same page; a document of
// another shape is left as it loaded.
(() => {
  const elements = () => Array.from(document.body ? document.body.querySelectorAll('*') : []);
  const holdsValue = element => element.matches('input:not([type=submit]):not([type=button]), select, textarea');
  const holdsText = element => element.matches('span, td') && element.children.length === 0;

  globalThis.numoraPageState = {
    save() {
      const all = elements();
      const focused = all.indexOf(document.activeElement);
      const active = document.activeElement;
      return JSON.stringify({
        shape: all.map(element => element.tagName).join(' '),
        values: all.flatMap((element, at) => holdsValue(element) ? [[at, element.value]] : []),
        texts: all.flatMap((element, at) => holdsText(element) ? [[at, element.textContent]] : []),
        hidden: all.flatMap((element, at) => element.hidden ? [at] : []),
        focused,
        selection: focused >= 0 && typeof active.selectionStart === 'number'
          ? [active.selectionStart, active.selectionEnd] : null,
      });
    },

    restore(saved) {
      const state = JSON.parse(saved);
      const all = elements();
      if (state.shape !== all.map(element => element.tagName).join(' ')) return false;
      for (const [at, value] of state.values) {
        if (all[at].value !== value) all[at].value = value;
      }
      for (const [at, text] of state.texts) {
        if (all[at].textContent !== text) all[at].textContent = text;
      }
      for (const at of state.hidden) all[at].hidden = true;
      const focused = all[state.focused];
      if (focused) {
        focused.focus();
        if (state.selection) focused.setSelectionRange(...state.selection);
      }
      return true;
    },
  };
})();
