// The application's menu bar as plain data; the backend turns it into the platform's menus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numora {

// The fixed set of standard items a window shell provides.
enum class StandardAction { kQuit, kCut, kCopy, kPaste, kSelectAll };

struct MenuEntry {
  enum class Kind { kSubmenu, kStandardItem };
  Kind kind = Kind::kSubmenu;
  std::string title;                              // submenus only
  bool enabled = true;                            // submenus only
  std::vector<MenuEntry> entries;                 // submenus only
  StandardAction action = StandardAction::kQuit;  // standard items only
};

using MenuDescription = std::vector<MenuEntry>;

MenuEntry submenu(std::string title, std::vector<MenuEntry> entries);
MenuEntry standard_item(StandardAction action);

// The application submenu with Quit, and "Edit" with Cut, Copy, Paste and Select All.
MenuDescription build_application_menu();

// "Quit" and the application's display name, trimmed; the other items' fixed titles.
std::string standard_item_title(StandardAction action, std::string_view display_name);

// The lower-case letter that, with the platform's primary modifier alone, triggers the item.
char standard_item_key(StandardAction action);

}  // namespace numora
