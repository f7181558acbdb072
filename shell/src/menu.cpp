/*
 * Builds the menu bar as a tree of values in which submenus own their entries. A standard item
 * carries just its action; its title comes from the item table when asked for.
 */
#include "menu.h"

namespace numora {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  // Without this, text of spaces alone would make substr throw on a start of npos.
  if (first == std::string_view::npos) return {};
  // For " Quit " the first is 1 and the last 4, so 4 characters are kept.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

MenuEntry submenu(std::string title, std::vector<MenuEntry> entries) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::kSubmenu;
  entry.title = std::move(title);
  entry.entries = std::move(entries);
  return entry;
}

MenuEntry standard_item(StandardAction action) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::kStandardItem;
  entry.action = action;
  return entry;
}

MenuDescription build_application_menu() {
  return {
      submenu("App", {standard_item(StandardAction::kQuit)}),
      submenu("Edit",
              {standard_item(StandardAction::kCut), standard_item(StandardAction::kCopy),
               standard_item(StandardAction::kPaste), standard_item(StandardAction::kSelectAll)}),
  };
}

std::string standard_item_title(StandardAction action, std::string_view display_name) {
  const StandardItem& item = standard_item_of(action);
  if (action != StandardAction::kQuit) return std::string(item.title);
  // The trim drops the joining space when the display name is empty, leaving "Quit".
  return std::string(trim(std::string(item.title) + " " + std::string(display_name)));
}

}  // namespace numora
