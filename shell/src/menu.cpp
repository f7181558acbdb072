#include "menu.h"

namespace numora {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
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
  switch (action) {
    case StandardAction::kQuit:
      return std::string(trim("Quit " + std::string(display_name)));
    case StandardAction::kCut:
      return "Cut";
    case StandardAction::kCopy:
      return "Copy";
    case StandardAction::kPaste:
      return "Paste";
    case StandardAction::kSelectAll:
      return "Select All";
  }
  return {};
}

char standard_item_key(StandardAction action) {
  switch (action) {
    case StandardAction::kQuit:
      return 'q';
    case StandardAction::kCut:
      return 'x';
    case StandardAction::kCopy:
      return 'c';
    case StandardAction::kPaste:
      return 'v';
    case StandardAction::kSelectAll:
      return 'a';
  }
  return '\0';
}

}  // namespace numora
