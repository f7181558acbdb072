// The portable menu description as a GTK menu model with its actions and Ctrl shortcuts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "menu.h"

namespace numora {

// A standard item bound to a GAction: Quit on the application, the editing items per window.
struct ActionBinding {
  std::string detailed_name;    // "app.quit", "win.copy", ...
  const char* editing_command;  // nullptr for Quit
  std::string accel;            // "<Primary>q", ...
};

struct MenuBar {
  GObjectPtr<GMenu> model;
  std::vector<ActionBinding> bindings;  // in menu order
};

// Walks the description once. The menu bar lives in the window here, so the application submenu
// carries `display_name`, as a system menu bar would show it.
MenuBar build_menu_bar(const MenuDescription& menu, std::string_view display_name);

// The application's own actions and every item's shortcut: once per application.
void install_application_actions(GtkApplication* app, const MenuBar& bar);

// The editing items of one window, applied to its web view.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view, const MenuBar& bar);

}  // namespace numora
