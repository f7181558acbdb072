/*
 * On GTK 4, gives each menu popover its menu bar item's label as accessible name and makes the
 * scrolled windows inside it unfocusable; on GTK 3 it does nothing.
 */
#include "gtk/menu_names.h"

namespace numora {

#if GTK_MAJOR_VERSION >= 4
namespace {

// Every scrolled area inside `widget`; the menu makes its parts when it first opens.
void no_scrolled_stops(GtkWidget* widget) {
  if (GTK_IS_SCROLLED_WINDOW(widget)) gtk_widget_set_focusable(widget, FALSE);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    no_scrolled_stops(child);
  }
}

}  // namespace

void name_menus(GtkWidget* menu_bar) {
  gtk_compat::for_each_menu(menu_bar, [](GtkWidget* item, GtkWidget* popover) {
    for (GtkWidget* child = gtk_widget_get_first_child(item); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_LABEL(child)) {
        // The -1 ends the property list.
        gtk_accessible_update_property(GTK_ACCESSIBLE(popover), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       gtk_label_get_text(GTK_LABEL(child)), -1);
      }
    }
    no_scrolled_stops(popover);
    // Run again at each opening, since scrolled areas made after the call above would otherwise
    // stay focusable.
    g_signal_connect(popover, "map", G_CALLBACK(no_scrolled_stops), nullptr);
  });
}
#else
void name_menus(GtkWidget*) {}
#endif

}  // namespace numora
