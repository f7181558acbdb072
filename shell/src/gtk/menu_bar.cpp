#include "gtk/menu_bar.h"

#include "gtk/application_end.h"

namespace numora {
namespace {

// As a termination signal ends it: the windows and their web views go first.
void on_quit(GSimpleAction*, GVariant*, gpointer app) { end_application(GTK_APPLICATION(app)); }

// The target is the item's editing command, by WebKit's name for it.
void on_edit(GSimpleAction*, GVariant* command, gpointer view) {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view),
                                          g_variant_get_string(command, nullptr));
}

constexpr GActionEntry kApplicationActions[] = {
    {.name = "quit",
     .activate = on_quit,
     .parameter_type = nullptr,
     .state = nullptr,
     .change_state = nullptr,
     .padding = {}},
};
constexpr GActionEntry kWindowActions[] = {
    {.name = "edit",
     .activate = on_edit,
     .parameter_type = "s",
     .state = nullptr,
     .change_state = nullptr,
     .padding = {}},
};

std::string detailed_action(const StandardItem& item) {
  if (item.editing_command.empty()) return "app.quit";
  const GVariantPtr target(
      g_variant_ref_sink(g_variant_new_string(std::string(item.editing_command).c_str())));
  const CharPtr name(g_action_print_detailed_name("win.edit", target.get()));
  return name.get();
}

GObjectPtr<GMenu> build_model(const std::vector<MenuEntry>& entries, bool top_level,
                              std::string_view display_name, MenuBar& bar) {
  GObjectPtr<GMenu> menu(g_menu_new());
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSubmenu) {
      GObjectPtr<GMenu> child = build_model(entry.entries, false, display_name, bar);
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

void install_application_actions(GtkApplication* app, const MenuBar& bar) {
  g_action_map_add_action_entries(G_ACTION_MAP(app), kApplicationActions,
                                  G_N_ELEMENTS(kApplicationActions), app);
  for (const auto& [action, accel] : bar.shortcuts) {
    const char* accels[] = {accel.c_str(), nullptr};
    gtk_application_set_accels_for_action(app, action.c_str(), accels);
  }
}

void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view) {
  g_action_map_add_action_entries(G_ACTION_MAP(window), kWindowActions,
                                  G_N_ELEMENTS(kWindowActions), view);
}

}  // namespace numora
