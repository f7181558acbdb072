#include "gtk/menu_enter.h"

namespace numora {

#if GTK_MAJOR_VERSION >= 4
// GTK 4's menus are popovers inside the window, which take these keys themselves.
void choose_menu_items_by_key(GtkWidget*) {}
#else
namespace {

// GTK 3.24 under wlroots compositors (sway): the compositor leaves the keyboard focus on the
// window while a menu is open, and GTK then hands the arrows to the menu, which moves its
// highlight, while Enter and Space choose nothing. The menu's popup window, which sees the keys
// first, chooses the item itself. Needed while GTK 3 drops these keys there.
gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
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

}  // namespace

void choose_menu_items_by_key(GtkWidget* menu_bar) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu_bar));
  for (GList* link = items; link != nullptr; link = link->next) {
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(link->data));
    if (menu == nullptr) continue;
    // The popup window the menu lives in for as long as it is attached.
    g_signal_connect_object(gtk_widget_get_toplevel(menu), "key-press-event", G_CALLBACK(on_key),
                            menu, GConnectFlags{});
  }
  g_list_free(items);
}
#endif

}  // namespace numora
