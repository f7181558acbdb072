// Tab and Shift+Tab go round the page: past its last control to its first and back, so the
// keyboard focus never leaves for a widget it cannot come back from.
#pragma once

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"

namespace numora {

// Keeps the keyboard focus of `window` in `view`, except while the user is in the menu bar, for
// as long as it lives. Made before the view's first load: the page's part of it runs at the start
// of every load.
class FocusWrap {
 public:
  FocusWrap(GtkWindow* window, WebKitWebView* view);
  FocusWrap(const FocusWrap&) = delete;
  FocusWrap& operator=(const FocusWrap&) = delete;
  ~FocusWrap();

 private:
  bool view_is_focus() const;
  static gboolean check_focus(gpointer data);
  static void on_focus_change(gpointer data);
#if GTK_MAJOR_VERSION >= 4
  static gboolean on_key(GtkEventControllerKey* keys, guint keyval, guint keycode,
                         GdkModifierType state, gpointer data);
#endif

  GtkWindow* window_;
  WebKitWebView* view_;
  gulong focus_watch_ = 0;
  guint pending_ = 0;  // the idle check, while one is due
  // F10 asked for the menu bar, and no menu has opened since: the focus may stay on the bar.
  bool menu_bar_asked_ = false;
};

}  // namespace numora
