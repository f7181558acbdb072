#include "gtk/option_menu.h"

namespace numora {

#if GTK_MAJOR_VERSION >= 4
namespace {

// One open list: WebKit's menu, kept until the list is gone, and the popover that shows it.
struct OpenList {
  WebKitOptionMenu* menu;
  GtkWidget* popover;
  gulong close_request = 0;
  bool closed = false;
};

void on_row_activated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto& list = *static_cast<OpenList*>(data);
  // One row for each item, in the items' order.
  webkit_option_menu_activate_item(list.menu, static_cast<guint>(gtk_list_box_row_get_index(row)));
  gtk_popover_popdown(GTK_POPOVER(list.popover));
}

gboolean unparent_later(gpointer popover) {
  gtk_widget_unparent(GTK_WIDGET(popover));
  g_object_unref(popover);
  return G_SOURCE_REMOVE;
}

// Closed by the user (Escape, a click outside, a choice) or at WebKit's request: WebKit is told
// once, and the popover goes once GTK has finished closing it.
void on_closed(GtkPopover* popover, gpointer data) {
  auto* list = static_cast<OpenList*>(data);
  if (list->closed) return;
  list->closed = true;
  g_signal_handler_disconnect(list->menu, list->close_request);
  webkit_option_menu_close(list->menu);
  g_object_unref(list->menu);
  delete list;
  g_idle_add(unparent_later, g_object_ref(popover));
}

GtkWidget* new_row(WebKitOptionMenuItem* item) {
  GtkWidget* label = gtk_label_new(webkit_option_menu_item_get_label(item));
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  GtkWidget* row = gtk_list_box_row_new();
  gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), label);
  // Named by its label: the row is what a reader reaches.
  gtk_accessible_update_property(GTK_ACCESSIBLE(row), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 webkit_option_menu_item_get_label(item), -1);
  const bool choosable =
      !webkit_option_menu_item_is_group_label(item) && webkit_option_menu_item_is_enabled(item);
  gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), choosable);
  gtk_list_box_row_set_selectable(GTK_LIST_BOX_ROW(row), choosable);
  gtk_widget_set_sensitive(row, choosable);
  if (const char* tip = webkit_option_menu_item_get_tooltip(item); tip && *tip) {
    gtk_widget_set_tooltip_text(row, tip);
  }
  return row;
}

gboolean on_show_option_menu(WebKitWebView* view, WebKitOptionMenu* menu, GdkRectangle* where,
                             gpointer) {
  GtkWidget* rows = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(rows), GTK_SELECTION_BROWSE);
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(rows), TRUE);
  GtkWidget* chosen = nullptr;
  for (guint i = 0; i < webkit_option_menu_get_n_items(menu); ++i) {
    WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
    GtkWidget* row = new_row(item);
    gtk_list_box_append(GTK_LIST_BOX(rows), row);
    if (chosen == nullptr && webkit_option_menu_item_is_selected(item)) chosen = row;
  }
  GtkWidget* scrolled = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), rows);

  GtkWidget* popover = gtk_popover_new();
  gtk_popover_set_child(GTK_POPOVER(popover), scrolled);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), where);
  gtk_widget_set_size_request(popover, where->width, -1);
  gtk_widget_set_parent(popover, GTK_WIDGET(view));

  auto* list = new OpenList{.menu = WEBKIT_OPTION_MENU(g_object_ref(menu)), .popover = popover};
  g_signal_connect(rows, "row-activated", G_CALLBACK(on_row_activated), list);
  g_signal_connect(popover, "closed", G_CALLBACK(on_closed), list);
  // The element went away, or the page asked: the list closes as if the user had.
  list->close_request =
      g_signal_connect_swapped(menu, "close", G_CALLBACK(gtk_popover_popdown), popover);
  gtk_popover_popup(GTK_POPOVER(popover));
  if (chosen != nullptr) {
    gtk_list_box_select_row(GTK_LIST_BOX(rows), GTK_LIST_BOX_ROW(chosen));
    gtk_widget_grab_focus(chosen);
  }
  return TRUE;
}

}  // namespace

void show_option_lists(WebKitWebView* view) {
  g_signal_connect(view, "show-option-menu", G_CALLBACK(on_show_option_menu), nullptr);
}
#else
void show_option_lists(WebKitWebView*) {}
#endif

}  // namespace numora
