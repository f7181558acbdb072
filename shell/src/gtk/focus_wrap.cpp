#include "gtk/focus_wrap.h"

namespace numora {
namespace {

// The script world of the wrap's own code: the page's scripts neither see nor change it.
constexpr const char* kWorld = "numora-focus-wrap";

// Run in that world at the start of every load. Tab at the page's last stop goes round to its
// first, and Shift+Tab at the first to the last, in the page itself: each key is handled in its
// turn with every other, however fast they come, and the focus never leaves the page for the
// toolkit's chain. The stops are the page's controls in the order Tab visits them: positive
// tabindex values ascending, then the rest in document order; hidden and disabled ones skipped.
constexpr const char* kWrapScript = R"js((() => {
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
})())js";

// A dead page's view is hidden behind the shell's message and must not be woken by a script.
bool page_shown(WebKitWebView* view) { return gtk_widget_get_visible(GTK_WIDGET(view)); }

}  // namespace

FocusWrap::FocusWrap(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kWrapScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
  focus_watch_ = gtk_compat::observe_focus(window, on_focus_change, this);
}

FocusWrap::~FocusWrap() {
  g_signal_handler_disconnect(window_, focus_watch_);
  if (pending_ != 0) g_source_remove(pending_);
}

// The window's focus widget, whether or not the window is active (has_focus would also ask that).
bool FocusWrap::view_is_focus() const { return gtk_window_get_focus(window_) == GTK_WIDGET(view_); }

gboolean FocusWrap::check_focus(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  wrap.pending_ = 0;
  // An open menu keeps the focus; once it closes (Escape), the page has it again.
  if (gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window_))) return G_SOURCE_REMOVE;
  if (page_shown(wrap.view_) && !wrap.view_is_focus()) {
    gtk_widget_grab_focus(GTK_WIDGET(wrap.view_));
  }
  return G_SOURCE_REMOVE;
}

void FocusWrap::on_focus_change(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  if (wrap.view_is_focus()) return;
  if (page_shown(wrap.view_) && gtk_window_is_active(wrap.window_) &&
      !gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window_))) {
    // Sent while the page still holds the key that let the focus out: the page takes its keys
    // one at a time and is sent the next one only once it has handled that one.
    webkit_web_view_evaluate_javascript(wrap.view_, "globalThis.numoraFocusEnter?.()", -1, kWorld,
                                        nullptr, nullptr, nullptr, nullptr);
  }
  // Before the next key is handled: as a menu closes, GTK 4 (4.8 to 4.18 seen) first puts the
  // focus on the menu bar's item, where a key typed at once would be lost to the page. Once GTK
  // gives the focus back itself, the default idle priority does.
  if (wrap.pending_ == 0) {
    wrap.pending_ = g_idle_add_full(G_PRIORITY_HIGH, check_focus, &wrap, nullptr);
  }
}

}  // namespace numora
