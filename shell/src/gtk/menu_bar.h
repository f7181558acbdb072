// The portable menu description as a GTK menu model with its actions and Ctrl shortcuts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "menu.h"

namespace numora {

struct MenuBar {
  GObjectPtr<GMenu> model;
  // Each item's detailed action ("app.quit", "win.edit::Cut", ...) and its shortcut, in menu order.
  std::vector<std::pair<std::string, std::string>> shortcuts;
};

// Walks the description once. The menu bar lives in the window here, so the application submenu
// carries `display_name`, as a system menu bar would show it.
MenuBar build_menu_bar(const MenuDescription& menu, std::string_view display_name);

// The application's own actions and every item's shortcut: once per application.
void install_application_actions(GtkApplication* app, const MenuBar& bar);

// The editing items of one window, applied to its web view.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view);

}  // namespace numora
