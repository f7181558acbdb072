// What the shell does only because of how GTK behaves: each function is a row of the workaround
// table in docs/platforms.md, which says who needs it and when it can go.
#pragma once

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"

namespace numora::gtk_workarounds {

// GTK 4.16 moved the switch that keeps GTK 4 from GL from GDK_DEBUG to GDK_DISABLE (and warns of
// the old one): the running GTK's is set, with the user's own flags kept. Before GTK starts.
void keep_gtk4_from_gl();

// GTK 4.23 and later: F10 only focuses the menu bar's first item rather than opening its menu.
bool f10_only_focuses_menu_bar();

// GTK 3.24 under wlroots compositors (sway): Enter and Space choose nothing in an open menu.
// Makes them activate the highlighted item in each of `menu_bar`'s menus.
void choose_menu_items_by_key(GtkWidget* menu_bar);

// GTK 4 (4.8 to 4.18): keys typed right after Escape closes a menu reach the closed popover,
// which drops them. Hands them to `view` instead.
void hand_late_menu_keys_to_page(GtkWidget* menu_bar, WebKitWebView* view);

}  // namespace numora::gtk_workarounds
