#include "gtk/focus_wrap.h"

#include "gtk/shell_script.h"

namespace numora {
namespace {

// A dead page's view is hidden behind the shell's message and must not be woken by a script.
bool page_shown(WebKitWebView* view) { return gtk_widget_get_visible(GTK_WIDGET(view)); }

}  // namespace

FocusWrap::FocusWrap(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {
  add_shell_script(view, "/focus_wrap.js");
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
    webkit_web_view_evaluate_javascript(wrap.view_, "globalThis.numoraFocusEnter?.()", -1,
                                        kShellWorld, nullptr, nullptr, nullptr, nullptr);
  }
  // Before the next key is handled: as a menu closes, GTK 4 (4.8 to 4.18 seen) first puts the
  // focus on the menu bar's item, where a key typed at once would be lost to the page. Once GTK
  // gives the focus back itself, the default idle priority does.
  if (wrap.pending_ == 0) {
    wrap.pending_ = g_idle_add_full(G_PRIORITY_HIGH, check_focus, &wrap, nullptr);
  }
}

}  // namespace numora
