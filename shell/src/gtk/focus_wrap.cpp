#include "gtk/focus_wrap.h"

namespace numora {
namespace {

enum class LastKey { kOther, kTab, kShiftTab };

struct FocusWrap {
  GtkWindow* window;
  WebKitWebView* view;
  LastKey last_key = LastKey::kOther;
  guint pending = 0;  // the idle check, while one is due
};

// The page's first or last control in the order Tab visits them: positive tabindex values
// ascending, then the rest in document order; hidden and disabled ones are skipped.
constexpr const char* kFocusEnd = R"js((forward => {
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
  const stop = stops[forward ? 0 : stops.length - 1];
  if (stop) stop.element.focus();
}))js";

gboolean check_focus(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  wrap.pending = 0;
  // An open menu keeps the focus; once it closes (Escape), the page has it again.
  if (gtk_compat::inside_open_menu(gtk_window_get_focus(wrap.window))) return G_SOURCE_REMOVE;
  if (!gtk_widget_has_focus(GTK_WIDGET(wrap.view))) gtk_widget_grab_focus(GTK_WIDGET(wrap.view));
  if (wrap.last_key != LastKey::kOther && gtk_window_is_active(wrap.window)) {
    // The page gave the focus away at one of its ends: it comes back in at the other.
    const std::string script =
        std::string(kFocusEnd) + (wrap.last_key == LastKey::kTab ? "(true)" : "(false)");
    webkit_web_view_evaluate_javascript(wrap.view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    wrap.last_key = LastKey::kOther;
  }
  return G_SOURCE_REMOVE;
}

void on_key(guint keyval, GdkModifierType state, gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  const bool shift = (state & GDK_SHIFT_MASK) != 0;
  if (keyval == GDK_KEY_ISO_Left_Tab || (keyval == GDK_KEY_Tab && shift)) {
    wrap.last_key = LastKey::kShiftTab;
  } else if (keyval == GDK_KEY_Tab) {
    wrap.last_key = LastKey::kTab;
  } else {
    wrap.last_key = LastKey::kOther;
  }
}

void on_focus_change(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  if (wrap.pending == 0 && !gtk_widget_has_focus(GTK_WIDGET(wrap.view))) {
    wrap.pending = g_idle_add(check_focus, &wrap);
  }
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
