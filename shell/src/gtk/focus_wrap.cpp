#include "gtk/focus_wrap.h"

#include "gtk/gtk_workarounds.h"
#include "gtk/shell_script.h"

namespace numora {
namespace {

// A dead page's view is hidden behind the shell's message and must not be woken by a script.
bool page_shown(WebKitWebView* view) { return gtk_widget_get_visible(GTK_WIDGET(view)); }

}  // namespace

FocusWrap::FocusWrap(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {
  add_shell_script(view, "/focus_wrap.js");
  focus_watch_ = gtk_compat::observe_focus(window, on_focus_change, this);
#if GTK_MAJOR_VERSION >= 4
  if (gtk_workarounds::f10_only_focuses_menu_bar()) {
    // Before the window's own shortcuts: F10 is the menu bar's.
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), this);
    gtk_widget_add_controller(GTK_WIDGET(window), keys);  // which takes it, and goes with it
  }
#endif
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
  GtkWidget* focus = gtk_window_get_focus(wrap.window_);
  // An open menu keeps the focus; once it closes (Escape), the page has it again.
  if (gtk_compat::inside_open_menu(focus)) {
    wrap.menu_bar_asked_ = false;
    return G_SOURCE_REMOVE;
  }
  // GTK 4.23 and later: F10 only puts the focus on the bar's first item. Its menu is opened, as
  // F10 opens it on GTK 3 and earlier GTK 4; should the item not open, the focus stays on the bar
  // for Down to open it.
  if (wrap.menu_bar_asked_ && gtk_compat::on_menu_bar(focus)) {
    gtk_widget_activate(focus);
    return G_SOURCE_REMOVE;
  }
  wrap.menu_bar_asked_ = false;
  if (page_shown(wrap.view_) && !wrap.view_is_focus()) {
    gtk_widget_grab_focus(GTK_WIDGET(wrap.view_));
  }
  return G_SOURCE_REMOVE;
}

void FocusWrap::on_focus_change(gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  if (wrap.view_is_focus()) return;
  GtkWidget* focus = gtk_window_get_focus(wrap.window_);
  if (page_shown(wrap.view_) && gtk_window_is_active(wrap.window_) &&
      !gtk_compat::inside_open_menu(focus) && !gtk_compat::on_menu_bar(focus)) {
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

#if GTK_MAJOR_VERSION >= 4
// F10 asks for the menu bar; Escape on the bar, with no menu open, gives the focus back to the
// page, as GTK 3 does.
gboolean FocusWrap::on_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                           gpointer data) {
  auto& wrap = *static_cast<FocusWrap*>(data);
  const auto modifiers =
      static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask());
  if (keyval == GDK_KEY_F10 && modifiers == 0) {
    wrap.menu_bar_asked_ = true;
    return FALSE;  // GTK opens the bar
  }
  if (keyval == GDK_KEY_Escape && gtk_compat::on_menu_bar(gtk_window_get_focus(wrap.window_)) &&
      page_shown(wrap.view_)) {
    wrap.menu_bar_asked_ = false;
    gtk_widget_grab_focus(GTK_WIDGET(wrap.view_));
    return TRUE;
  }
  return FALSE;
}
#endif

}  // namespace numora
