// The portable menu description as a GIO menu model and the shortcuts of its items; no GTK in it.
#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtk/gobject_ptr.h"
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

}  // namespace numora
