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

// The actions kStandardItems names, in its two scopes.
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

}  // namespace

void install_application_actions(GtkApplication* app, const MenuBar& bar) {
  g_action_map_add_action_entries(G_ACTION_MAP(app), kApplicationActions,
                                  G_N_ELEMENTS(kApplicationActions), app);
  for (const auto& [action, accel] : bar.shortcuts) {
    // GTK reads this array up to its null end, and the call replaces whatever accelerators the
    // action had.
    const char* accels[] = {accel.c_str(), nullptr};
    gtk_application_set_accels_for_action(app, action.c_str(), accels);
  }
}

// The action keeps `view` as a bare pointer for on_edit, so the view must live as long as the
// action can be activated.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view) {
  g_action_map_add_action_entries(G_ACTION_MAP(window), kWindowActions,
                                  G_N_ELEMENTS(kWindowActions), view);
}

}  // namespace numora
