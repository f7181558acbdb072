// The actions the menu bar's items name, and their Ctrl shortcuts, installed in GTK.
#pragma once

#include "gtk/gtk_compat.h"
#include "gtk/menu_model.h"
#include "gtk/webkit_compat.h"

namespace numora {

// The application's own actions and every item's shortcut: once per application.
void install_application_actions(GtkApplication* app, const MenuBar& bar);

// The editing items of one window, applied to its web view.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view);

}  // namespace numora
