// The application's menu bar as plain data; the backend turns it into the platform's menus.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// The fixed set of standard items a window shell provides.
enum class StandardAction { kQuit, kCut, kCopy, kPaste, kSelectAll };
// One past the last action above: the item table has exactly this many rows.
inline constexpr std::size_t kStandardActionCount =
    static_cast<std::size_t>(StandardAction::kSelectAll) + 1;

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

// Who performs an item: the application itself, or the window that holds the keyboard focus.
enum class ActionScope { kApplication, kWindow };

// What the shell makes of a standard item.
struct StandardItem {
  StandardAction action;
  std::string_view title;  // Quit's is completed with the display name
  char key;  // the lower-case letter that, with the primary modifier alone, triggers it
  ActionScope scope;
  std::string_view action_name;  // the scope's action that performs it
  // The web view's editing command the window's action applies to the focused page, by WebKit's
  // name for it; empty for Quit, whose action takes none.
  std::string_view editing_command;
};

// Row i is the item of action i.
inline constexpr std::array<StandardItem, kStandardActionCount> kStandardItems = {{
    {StandardAction::kQuit, "Quit", 'q', ActionScope::kApplication, "quit", ""},
    {StandardAction::kCut, "Cut", 'x', ActionScope::kWindow, "edit", "Cut"},
    {StandardAction::kCopy, "Copy", 'c', ActionScope::kWindow, "edit", "Copy"},
    {StandardAction::kPaste, "Paste", 'v', ActionScope::kWindow, "edit", "Paste"},
    {StandardAction::kSelectAll, "Select All", 'a', ActionScope::kWindow, "edit", "SelectAll"},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kStandardItems.size(); ++i) {
        if (static_cast<std::size_t>(kStandardItems[i].action) != i) return false;
      }
      return true;
    }(),
    "kStandardItems: row i must be the item of action i");

constexpr const StandardItem& standard_item_of(StandardAction action) {
  return kStandardItems.at(static_cast<std::size_t>(action));
}

// "Quit" and the application's display name, trimmed; the other items' fixed titles.
std::string standard_item_title(StandardAction action, std::string_view display_name);

}  // namespace numora
