#include "gtk/menu_bar.h"

namespace numora {
namespace {

ActionBinding action_binding(StandardAction action) {
  const std::string accel = std::string("<Primary>") + standard_item_key(action);
  switch (action) {
    case StandardAction::kQuit:
      return {"app.quit", nullptr, accel};
    case StandardAction::kCut:
      return {"win.cut", WEBKIT_EDITING_COMMAND_CUT, accel};
    case StandardAction::kCopy:
      return {"win.copy", WEBKIT_EDITING_COMMAND_COPY, accel};
    case StandardAction::kPaste:
      return {"win.paste", WEBKIT_EDITING_COMMAND_PASTE, accel};
    case StandardAction::kSelectAll:
      return {"win.select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL, accel};
  }
  return {"app.quit", nullptr, accel};
}

// The name after the "app." or "win." scope.
const char* action_name(const ActionBinding& binding) {
  return binding.detailed_name.c_str() + binding.detailed_name.find('.') + 1;
}

GObjectPtr<GMenu> build_model(const std::vector<MenuEntry>& entries, bool top_level,
                              std::string_view display_name, std::vector<ActionBinding>& bindings) {
  GObjectPtr<GMenu> menu(g_menu_new());
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSubmenu) {
      GObjectPtr<GMenu> child = build_model(entry.entries, false, display_name, bindings);
      const std::string title =
          top_level && &entry == &entries.front() ? std::string(display_name) : entry.title;
      GObjectPtr<GMenuItem> item(g_menu_item_new_submenu(title.c_str(), G_MENU_MODEL(child.get())));
      // A submenu bound to an action that does not exist is shown insensitive.
      if (!entry.enabled) g_menu_item_set_attribute(item.get(), "action", "s", "app.disabled");
      g_menu_append_item(menu.get(), item.get());
      continue;
    }
    ActionBinding binding = action_binding(entry.action);
    const std::string title = standard_item_title(entry.action, display_name);
    GObjectPtr<GMenuItem> item(g_menu_item_new(title.c_str(), binding.detailed_name.c_str()));
    g_menu_item_set_attribute(item.get(), "accel", "s", binding.accel.c_str());
    g_menu_append_item(menu.get(), item.get());
    bindings.push_back(std::move(binding));
  }
  return menu;
}

void on_quit(GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); }

void on_editing_command(GSimpleAction* action, GVariant*, gpointer view) {
  const auto* command =
      static_cast<const char*>(g_object_get_data(G_OBJECT(action), "editing-command"));
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), command);
}

}  // namespace

MenuBar build_menu_bar(const MenuDescription& menu, std::string_view display_name) {
  MenuBar bar;
  bar.model = build_model(menu, true, display_name, bar.bindings);
  return bar;
}

void install_application_actions(GtkApplication* app, const MenuBar& bar) {
  for (const ActionBinding& binding : bar.bindings) {
    const char* accels[] = {binding.accel.c_str(), nullptr};
    gtk_application_set_accels_for_action(app, binding.detailed_name.c_str(), accels);
    if (binding.editing_command != nullptr) continue;
    GObjectPtr<GSimpleAction> action(g_simple_action_new(action_name(binding), nullptr));
    g_signal_connect(action.get(), "activate", G_CALLBACK(on_quit), app);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
  }
}

void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view, const MenuBar& bar) {
  for (const ActionBinding& binding : bar.bindings) {
    if (binding.editing_command == nullptr) continue;
    GObjectPtr<GSimpleAction> action(g_simple_action_new(action_name(binding), nullptr));
    g_object_set_data(G_OBJECT(action.get()), "editing-command",
                      const_cast<char*>(binding.editing_command));
    g_signal_connect(action.get(), "activate", G_CALLBACK(on_editing_command), view);
    g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
  }
}

}  // namespace numora
