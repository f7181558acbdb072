#include "gtk/focus_wrap.h"

#include <algorithm>
#include <deque>
#include <string>

namespace numora {
namespace {

enum class LastKey { kOther, kTab, kShiftTab };

struct FocusWrap {
  GtkWindow* window;
  WebKitWebView* view;
  LastKey last_key = LastKey::kOther;  // the latest key pressed other than a modifier
  // The page has given the focus away at one of its ends and the view has not taken it back yet:
  // a Tab that comes meanwhile belongs to the page, not to GTK's own focus chain.
  bool outside = false;
  // The latest key presses seen, to know one when the page hands it back: it comes behind
  // presses made after it, since the page takes its keys one at a time.
  std::deque<gtk_compat::HeldEvent> recent{};
  guint pending = 0;  // the idle check, while one is due
};

// Moves the page's focus through its controls in the order Tab visits them (positive tabindex
// values ascending, then the rest in document order; hidden and disabled ones skipped): with
// nothing focused it comes in at the first or last control, `enter` says which; then it goes
// `steps` further round, as that many more presses of Tab (or of Shift+Tab, when negative) would.
// Scripts reach the page in the order they are sent and before any key sent after them, so
// however fast the keys come, none is lost or overtaken.
constexpr const char* kMoveFocus = R"js(((enter, steps) => {
  const stops = Array.from(document.querySelectorAll(
      'input, select, textarea, button, a[href], [tabindex]'))
    .map((element, index) => ({element, index}))
    .filter(({element}) => element.tabIndex >= 0 && !element.disabled &&
        element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden')
    .sort((a, b) => {
      const x = a.element.tabIndex, y = b.element.tabIndex;
      if (x === y) return a.index - b.index;
      if (x === 0 || y === 0) return x === 0 ? 1 : -1;
      return x - y;
    });
  if (stops.length === 0) return;
  let at = stops.findIndex(({element}) => element === document.activeElement);
  if (at < 0) at = enter === 'first' ? 0 : stops.length - 1;
  at = ((at + steps) % stops.length + stops.length) % stops.length;
  stops[at].element.focus();
}))js";

void move_focus(FocusWrap& wrap, const char* enter, int steps) {
  const std::string script =
      std::string(kMoveFocus) + "('" + enter + "', " + std::to_string(steps) + ")";
  webkit_web_view_evaluate_javascript(wrap.view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// A dead page's view is hidden behind the shell's message and must not be woken by a script.
bool page_shown(const FocusWrap& wrap) { return gtk_widget_get_visible(GTK_WIDGET(wrap.view)); }

void take_focus_back(FocusWrap& wrap) {
  wrap.outside = false;
  if (!gtk_widget_has_focus(GTK_WIDGET(wrap.view))) gtk_widget_grab_focus(GTK_WIDGET(wrap.view));
}

gboolean check_focus(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  wrap.pending = 0;
  // An open menu keeps the focus; once it closes (Escape), the page has it again.
  if (gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window))) return G_SOURCE_REMOVE;
  if (page_shown(wrap)) take_focus_back(wrap);
  return G_SOURCE_REMOVE;
}

// Shift, Control, Alt and the like: held with another key, never a key of their own here.
bool is_modifier(guint keyval) {
  return (keyval >= GDK_KEY_Shift_L && keyval <= GDK_KEY_Hyper_R) ||
         (keyval >= GDK_KEY_ISO_Lock && keyval <= GDK_KEY_ISO_Level5_Lock);
}

LastKey kind_of(guint keyval, GdkModifierType state) {
  const bool shift = (state & GDK_SHIFT_MASK) != 0;
  if (keyval == GDK_KEY_ISO_Left_Tab || (keyval == GDK_KEY_Tab && shift)) return LastKey::kShiftTab;
  if (keyval == GDK_KEY_Tab) return LastKey::kTab;
  return LastKey::kOther;
}

bool on_key(guint keyval, GdkModifierType state, gtk_compat::HeldEvent event, gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  const LastKey kind = kind_of(keyval, state);
  // A press the page gave back is GTK's to handle (a shortcut, say), except a Tab: the page
  // gives one back only when it has moved the focus out with it, which the wrap has answered;
  // GTK must not move the focus on again.
  constexpr size_t kRecent = 256;
  if (event != nullptr &&
      std::ranges::any_of(wrap.recent, [&](const auto& seen) { return seen == event; })) {
    return kind != LastKey::kOther;
  }
  if (event != nullptr) {
    wrap.recent.push_back(std::move(event));
    if (wrap.recent.size() > kRecent) wrap.recent.pop_front();
  }
  if (wrap.outside && kind != LastKey::kOther && page_shown(wrap)) {
    // GTK would move this Tab along its own chain: the view takes the focus back at once, and
    // the press moves the page's focus one control further, after the wrap already sent.
    take_focus_back(wrap);
    move_focus(wrap, "first", kind == LastKey::kTab ? 1 : -1);
    return true;
  }
  if (!is_modifier(keyval)) wrap.last_key = kind;
  return false;
}

void on_focus_change(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  if (gtk_widget_has_focus(GTK_WIDGET(wrap.view))) {
    wrap.outside = false;
    return;
  }
  if (!wrap.outside && wrap.last_key != LastKey::kOther && page_shown(wrap) &&
      gtk_window_is_active(wrap.window) &&
      !gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window))) {
    // The page gave the focus away at one of its ends: it comes back in at the other, sent now,
    // ahead of any key still on its way to the page.
    // The direction is that of the latest Tab: keys pressed in a burst reach the page long after
    // GTK has seen them all, so no other key may have come since.
    move_focus(wrap, wrap.last_key == LastKey::kTab ? "first" : "last", 0);
    wrap.outside = true;
  }
  if (wrap.pending == 0) wrap.pending = g_idle_add(check_focus, &wrap);
}

}  // namespace

void keep_focus_in_page(GtkWindow* window, WebKitWebView* view) {
  auto* wrap = new FocusWrap{.window = window, .view = view};
  g_object_set_data_full(G_OBJECT(view), "numora-focus-wrap", wrap, [](gpointer data) {
    auto* gone = static_cast<FocusWrap*>(data);
    if (gone->pending != 0) g_source_remove(gone->pending);
    delete gone;
  });
  gtk_compat::observe_keys(window, on_key, wrap);
  gtk_compat::observe_focus(window, on_focus_change, wrap);
}

}  // namespace numora
