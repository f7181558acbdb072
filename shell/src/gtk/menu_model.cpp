/*
 * Turns the menu description into a GIO menu model in one recursive walk. A submenu becomes a
 * nested model, while any other entry becomes an item bound to a detailed action. The same walk
 * appends that action and its key to the shortcut list, which install_application_actions later
 * binds, so an item and its shortcut name the same action string.
 */
#include "gtk/menu_model.h"

namespace numora {
namespace {

std::string_view prefix_of(ActionScope scope) {
  switch (scope) {
    case ActionScope::kApplication:
      return "app";
    case ActionScope::kWindow:
      return "win";
  }
  return {};
}

// "app.NAME" or "win.NAME", with the editing command as its target where the item has one.
std::string detailed_action(const StandardItem& item) {
  const std::string name = std::string(prefix_of(item.scope)) + "." + std::string(item.action_name);
  if (item.editing_command.empty()) return name;
  // A new variant is floating; sinking it gives the smart pointer a reference of its own to
  // release.
  const GVariantPtr target(
      g_variant_ref_sink(g_variant_new_string(std::string(item.editing_command).c_str())));
  // Action "win.edit" with command "Cut" prints as "win.edit::Cut", so one "edit" action serves
  // every editing item.
  const CharPtr detailed(g_action_print_detailed_name(name.c_str(), target.get()));
  return detailed.get();
}

GObjectPtr<GMenu> build_model(const std::vector<MenuEntry>& entries, bool top_level,
                              std::string_view display_name, MenuBar& bar) {
  GObjectPtr<GMenu> menu(g_menu_new());
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSubmenu) {
      GObjectPtr<GMenu> child = build_model(entry.entries, false, display_name, bar);
      // Compared by address: only the first top-level entry takes the display name, and nested
      // calls pass false.
      const std::string title =
          top_level && &entry == &entries.front() ? std::string(display_name) : entry.title;
      GObjectPtr<GMenuItem> item(g_menu_item_new_submenu(title.c_str(), G_MENU_MODEL(child.get())));
      // A submenu bound to an action that does not exist is shown insensitive.
      if (!entry.enabled) g_menu_item_set_attribute(item.get(), "action", "s", "app.disabled");
      g_menu_append_item(menu.get(), item.get());
      continue;
    }
    const StandardItem& standard = standard_item_of(entry.action);
    const std::string action = detailed_action(standard);
    const std::string accel = std::string("<Primary>") + standard.key;
    GObjectPtr<GMenuItem> item(
        g_menu_item_new(standard_item_title(entry.action, display_name).c_str(), action.c_str()));
    // Only shows the key beside the item; the pair in `bar.shortcuts` makes it work.
    g_menu_item_set_attribute(item.get(), "accel", "s", accel.c_str());
    g_menu_append_item(menu.get(), item.get());
    bar.shortcuts.emplace_back(action, accel);
  }
  return menu;
}

}  // namespace

MenuBar build_menu_bar(const MenuDescription& menu, std::string_view display_name) {
  MenuBar bar;
  bar.model = build_model(menu, true, display_name, bar);
  return bar;
}

}  // namespace numora
