#include "gtk/late_menu_keys.h"

namespace numora {

#if GTK_MAJOR_VERSION >= 4
namespace {

// GTK 4 (4.8 to 4.18 seen, on X11): a menu is a popover that holds the keyboard, and the keys
// typed right after the Escape that closes it still come to it (the X server sends them to the
// popover's surface, and GTK to the focus it left inside the popover). The closed popover drops
// them, where a moment later they would reach the page. So they are handed to the page, which the
// focus watch gives the focus back to as soon as GTK has moved it out of the menu. Needed while
// GTK drops the keys that reach a closed popover.
gboolean on_key(GtkEventControllerKey* keys, guint, guint, GdkModifierType, gpointer data) {
  GtkWidget* popover = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(keys));
  GtkWidget* view = GTK_WIDGET(data);
  GtkRoot* root = gtk_widget_get_root(view);
  // An open menu takes its own keys; a dead page takes none.
  if (gtk_widget_get_mapped(popover) || !GTK_IS_WINDOW(root) || !gtk_widget_get_visible(view)) {
    return FALSE;
  }
  // Nor the keys of another menu opened meanwhile (Right from the first menu opens the next).
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(root));
  GtkWidget* menu = focus != nullptr ? gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) : nullptr;
  if (menu != nullptr && gtk_widget_get_mapped(menu)) return FALSE;
  // Deprecated from GTK 4.24 for an editable's input interceptor, which only a text field can
  // be: nothing else hands a key event on to a web view.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_event_controller_key_forward(keys, view);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void on_key_released(GtkEventControllerKey* keys, guint keyval, guint keycode,
                     GdkModifierType state, gpointer view) {
  on_key(keys, keyval, keycode, state, view);
}

}  // namespace

void hand_late_menu_keys_to_page(GtkWidget* menu_bar, WebKitWebView* view) {
  gtk_compat::for_each_menu(menu_bar, [view](GtkWidget*, GtkWidget* popover) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), view);
    g_signal_connect(keys, "key-released", G_CALLBACK(on_key_released), view);
    gtk_widget_add_controller(popover, keys);  // which takes it
  });
}
#else
// GTK 3's menus give the window its keys back as they close.
void hand_late_menu_keys_to_page(GtkWidget*, WebKitWebView*) {}
#endif

}  // namespace numora
