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

struct FocusWrap {
  GtkWindow* window;  // nullptr once it is gone: a check still due then has nothing to do
  WebKitWebView* view;
  guint pending = 0;  // the idle check, while one is due
};

// A dead page's view is hidden behind the shell's message and must not be woken by a script.
bool page_shown(const FocusWrap& wrap) { return gtk_widget_get_visible(GTK_WIDGET(wrap.view)); }

// The window's focus widget, whether or not the window is active (has_focus would also ask that).
bool view_is_focus(const FocusWrap& wrap) {
  return gtk_window_get_focus(wrap.window) == GTK_WIDGET(wrap.view);
}

gboolean check_focus(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  wrap.pending = 0;
  if (wrap.window == nullptr) return G_SOURCE_REMOVE;
  // An open menu keeps the focus; once it closes (Escape), the page has it again.
  if (gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window))) return G_SOURCE_REMOVE;
  if (page_shown(wrap) && !view_is_focus(wrap)) {
    gtk_widget_grab_focus(GTK_WIDGET(wrap.view));
  }
  return G_SOURCE_REMOVE;
}

void on_focus_change(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  if (wrap.window == nullptr || view_is_focus(wrap)) return;
  if (page_shown(wrap) && gtk_window_is_active(wrap.window) &&
      !gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window))) {
    // Sent while the page still holds the key that let the focus out: the page takes its keys
    // one at a time and is sent the next one only once it has handled that one.
    webkit_web_view_evaluate_javascript(wrap.view, "globalThis.numoraFocusEnter?.()", -1, kWorld,
                                        nullptr, nullptr, nullptr, nullptr);
  }
  // Before the next key is handled: as a menu closes, GTK 4 (4.8 to 4.18 seen) first puts the
  // focus on the menu bar's item, where a key typed at once would be lost to the page. Once GTK
  // gives the focus back itself, the default idle priority does.
  if (wrap.pending == 0) {
    wrap.pending = g_idle_add_full(G_PRIORITY_HIGH, check_focus, &wrap, nullptr);
  }
}

}  // namespace

void keep_focus_in_page(GtkWindow* window, WebKitWebView* view) {
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kWrapScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);

  auto* wrap = new FocusWrap{.window = window, .view = view};
  // The view can outlive its window by a moment, with a check still due.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&wrap->window));
  g_object_set_data_full(G_OBJECT(view), "numora-focus-wrap", wrap, [](gpointer data) {
    auto* gone = static_cast<FocusWrap*>(data);
    if (gone->pending != 0) g_source_remove(gone->pending);
    if (gone->window != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(gone->window),
                                   reinterpret_cast<gpointer*>(&gone->window));
    }
    delete gone;
  });
  gtk_compat::observe_focus(window, on_focus_change, wrap);
}

}  // namespace numora
