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

// What the shell makes of a standard item.
struct StandardItem {
  StandardAction action;
  std::string_view title;  // Quit's is completed with the display name
  char key;  // the lower-case letter that, with the primary modifier alone, triggers it
  // The web view's editing command it applies to the focused page, by WebKit's name for it;
  // empty for Quit, which goes to the application.
  std::string_view editing_command;
};

const StandardItem& standard_item_of(StandardAction action);

// "Quit" and the application's display name, trimmed; the other items' fixed titles.
std::string standard_item_title(StandardAction action, std::string_view display_name);

}  // namespace numora
