#include "gtk/focus_wrap.h"

#include <string>

#include "resource_table.h"

namespace numora {
namespace {

// The script world of the wrap's own code: the page's scripts neither see nor change it.
constexpr const char* kWorld = "numora-focus-wrap";

// Run in that world at the start of every load; decoded once, for every view.
const std::string& wrap_script() {
  static const std::string script = find_resource(shell_resources(), "/focus_wrap.js").value();
  return script;
}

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
      wrap_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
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
