#include "gtk/gtk_workarounds.h"

#include <memory>
#include <string>

namespace numora::gtk_workarounds {
namespace {

bool gtk4_from(unsigned minor) {
  return gtk_get_major_version() > 4 ||
         (gtk_get_major_version() == 4 && gtk_get_minor_version() >= minor);
}

#if GTK_MAJOR_VERSION >= 4
// Adds `flag` to the flag list in environment variable `name`, keeping the user's own flags.
void add_flag(const char* name, const char* flag) {
  const char* list = g_getenv(name);
  if (list == nullptr || *list == '\0') {
    g_setenv(name, flag, TRUE);
    return;
  }
  // GDK splits its flag lists at any of these.
  const std::unique_ptr<gchar*, decltype(&g_strfreev)> flags(g_strsplit_set(list, ",:; ", -1),
                                                             g_strfreev);
  for (gchar** at = flags.get(); *at != nullptr; ++at) {
    if (g_str_equal(*at, flag)) return;
  }
  g_setenv(name, (std::string(list) + "," + flag).c_str(), TRUE);
}

// An open menu takes its own keys; a dead page takes none; nor do the keys of another menu
// opened meanwhile (Right from the first menu opens the next).
gboolean on_late_key(GtkEventControllerKey* keys, guint, guint, GdkModifierType, gpointer data) {
  GtkWidget* popover = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(keys));
  GtkWidget* view = GTK_WIDGET(data);
  GtkRoot* root = gtk_widget_get_root(view);
  if (gtk_widget_get_mapped(popover) || !GTK_IS_WINDOW(root) || !gtk_widget_get_visible(view)) {
    return FALSE;
  }
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(root));
  GtkWidget* menu = focus != nullptr ? gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) : nullptr;
  if (menu != nullptr && gtk_widget_get_mapped(menu)) return FALSE;
  // Deprecated from GTK 4.24 for an editable's input interceptor, which only a text field can
  // be: nothing else hands a key event on to a web view.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_event_controller_key_forward(keys, view);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void on_late_key_released(GtkEventControllerKey* keys, guint keyval, guint keycode,
                          GdkModifierType state, gpointer view) {
  on_late_key(keys, keyval, keycode, state, view);
}
#else
// The menu's popup window, which sees the keys first, chooses the item itself.
gboolean on_menu_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      break;
    default:
      return FALSE;
  }
  GtkMenuShell* menu = GTK_MENU_SHELL(data);
  GtkWidget* item = gtk_menu_shell_get_selected_item(menu);
  if (item == nullptr || !gtk_widget_is_sensitive(item) ||
      gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) != nullptr) {
    return FALSE;
  }
  gtk_menu_shell_activate_item(menu, item, TRUE);
  return TRUE;
}
#endif

}  // namespace

void keep_gtk4_from_gl() {
#if GTK_MAJOR_VERSION >= 4
  if (gtk4_from(16)) {
    add_flag("GDK_DISABLE", "gl");
  } else {
    add_flag("GDK_DEBUG", "gl-disable");
  }
#endif
}

bool f10_only_focuses_menu_bar() { return gtk4_from(23); }

#if GTK_MAJOR_VERSION >= 4
// GTK 4's menus are popovers inside the window, which take these keys themselves.
void choose_menu_items_by_key(GtkWidget*) {}

void hand_late_menu_keys_to_page(GtkWidget* menu_bar, WebKitWebView* view) {
  gtk_compat::for_each_menu(menu_bar, [view](GtkWidget*, GtkWidget* popover) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_late_key), view);
    g_signal_connect(keys, "key-released", G_CALLBACK(on_late_key_released), view);
    gtk_widget_add_controller(popover, keys);  // which takes it
  });
}
#else
void choose_menu_items_by_key(GtkWidget* menu_bar) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu_bar));
  for (GList* link = items; link != nullptr; link = link->next) {
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(link->data));
    if (menu == nullptr) continue;
    // The popup window the menu lives in for as long as it is attached.
    g_signal_connect_object(gtk_widget_get_toplevel(menu), "key-press-event",
                            G_CALLBACK(on_menu_key), menu, GConnectFlags{});
  }
  g_list_free(items);
}

// GTK 3's menus give the window its keys back as they close.
void hand_late_menu_keys_to_page(GtkWidget*, WebKitWebView*) {}
#endif

}  // namespace numora::gtk_workarounds
