// The window shell on GTK 4 and WebKitGTK 6.0: the only code that includes their headers.
#include "gtk/gtk_window_shell.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "gtk/gobject_ptr.h"
#include "scheme_handler.h"
#include "url_path.h"

namespace numora {
namespace {

struct Shell {
  MenuDescription menu;
  ApplicationContext context;
  std::string origin;
  SchemeSource source;
  WindowCreated on_window_created;
  std::string start_error;
};

// Hands the body to GLib without copying it; GLib frees it once the web view has read it.
BytesPtr take_bytes(std::string body) {
  auto owned = std::make_unique<std::string>(std::move(body));
  const void* data = owned->data();
  const gsize size = owned->size();
  BytesPtr bytes(g_bytes_new_with_free_func(
      data, size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned.get()));
  owned.release();
  return bytes;
}

SchemeResponse answer(const Shell& shell, WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (uri == nullptr) return failure_response();
  try {
    return respond_to_scheme_request(shell.source, {uri, method ? method : "GET"}, std::cerr);
  } catch (const std::exception&) {
    return failure_response();  // every request gets an answer, whatever happened
  }
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  SchemeResponse response = answer(*static_cast<const Shell*>(data), request);
  const gint64 length = static_cast<gint64>(response.body.size());
  BytesPtr bytes = take_bytes(std::move(response.body));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> reply(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), response.status, nullptr);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (name == "content-type") {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

// The page stays on the application scheme: a dropped file or a link elsewhere never replaces it.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && is_within_origin(uri, static_cast<const Shell*>(data)->origin))
    return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Menu actions: Quit on the application, the editing items on each window's web view.
struct ActionBinding {
  const char* name;
  const char* scope;
  const char* editing_command;  // nullptr for Quit
};

ActionBinding action_binding(StandardAction action) {
  switch (action) {
    case StandardAction::kQuit:
      return {"quit", "app", nullptr};
    case StandardAction::kCut:
      return {"cut", "win", WEBKIT_EDITING_COMMAND_CUT};
    case StandardAction::kCopy:
      return {"copy", "win", WEBKIT_EDITING_COMMAND_COPY};
    case StandardAction::kPaste:
      return {"paste", "win", WEBKIT_EDITING_COMMAND_PASTE};
    case StandardAction::kSelectAll:
      return {"select-all", "win", WEBKIT_EDITING_COMMAND_SELECT_ALL};
  }
  return {"quit", "app", nullptr};
}

std::string detailed_name(const ActionBinding& binding) {
  return std::string(binding.scope) + "." + binding.name;
}

std::string display_name() {
  const char* name = g_get_application_name();
  return name ? name : "";
}

GObjectPtr<GMenu> build_menu_model(GtkApplication* app, const std::vector<MenuEntry>& entries,
                                   bool top_level) {
  GObjectPtr<GMenu> menu(g_menu_new());
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSubmenu) {
      GObjectPtr<GMenu> child = build_menu_model(app, entry.entries, false);
      // The menu bar lives in the window here, so the application submenu carries the name
      // that a system menu bar would show for it.
      const std::string title =
          top_level && &entry == &entries.front() ? display_name() : entry.title;
      GObjectPtr<GMenuItem> item(g_menu_item_new_submenu(title.c_str(), G_MENU_MODEL(child.get())));
      // A submenu bound to an action that does not exist is shown insensitive.
      if (!entry.enabled) g_menu_item_set_attribute(item.get(), "action", "s", "app.disabled");
      g_menu_append_item(menu.get(), item.get());
      continue;
    }
    const ActionBinding binding = action_binding(entry.action);
    const std::string name = detailed_name(binding);
    const std::string title = standard_item_title(entry.action, display_name());
    const std::string accel = std::string("<Primary>") + standard_item_key(entry.action);
    GObjectPtr<GMenuItem> item(g_menu_item_new(title.c_str(), name.c_str()));
    g_menu_item_set_attribute(item.get(), "accel", "s", accel.c_str());
    g_menu_append_item(menu.get(), item.get());
    const char* accels[] = {accel.c_str(), nullptr};
    gtk_application_set_accels_for_action(app, name.c_str(), accels);
  }
  return menu;
}

void on_quit(GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); }

void on_editing_command(GSimpleAction* action, GVariant*, gpointer view) {
  const auto* command =
      static_cast<const char*>(g_object_get_data(G_OBJECT(action), "editing-command"));
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), command);
}

void add_actions(GtkApplication* app, GtkWindow* window, GtkWidget* view,
                 const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::kSubmenu) {
      add_actions(app, window, view, entry.entries);
      continue;
    }
    const ActionBinding binding = action_binding(entry.action);
    GObjectPtr<GSimpleAction> action(g_simple_action_new(binding.name, nullptr));
    if (binding.editing_command == nullptr) {
      g_signal_connect(action.get(), "activate", G_CALLBACK(on_quit), app);
      g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
    } else {
      g_object_set_data(G_OBJECT(action.get()), "editing-command",
                        const_cast<char*>(binding.editing_command));
      g_signal_connect(action.get(), "activate", G_CALLBACK(on_editing_command), view);
      g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
    }
  }
}

std::string page_address(const Shell& shell, const WindowDescription& description) {
  // The entry page is what the bare origin answers, so it needs no path of its own.
  if (description.entry_page == "index.html") return shell.origin;
  return shell.origin + "/" + description.entry_page;
}

GtkWidget* create_web_view(Shell& shell, const WindowDescription& description) {
  GtkWidget* view = webkit_web_view_new();
  if (view == nullptr) throw std::runtime_error("cannot create the web view");
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  if (description.user_agent) {
    webkit_settings_set_user_agent(settings, description.user_agent->c_str());
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  gtk_widget_set_hexpand(view, TRUE);
  gtk_widget_set_vexpand(view, TRUE);
  return view;
}

void create_window(GtkApplication* app, Shell& shell, const WindowDescription& description) {
  GtkWidget* widget = gtk_application_window_new(app);
  if (widget == nullptr) throw std::runtime_error("cannot create the window");
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_widget_set_name(widget, description.label.c_str());
  gtk_window_set_title(window, description.title.c_str());
  gtk_window_set_resizable(window, description.resizable);
  gtk_window_set_decorated(window, description.decorations);
  gtk_window_set_deletable(window, description.closable);
  if (description.min_width || description.min_height) {
    gtk_widget_set_size_request(widget, description.min_width.value_or(-1),
                                description.min_height.value_or(-1));
  }
  if (description.maximized) gtk_window_maximize(window);
  if (description.fullscreen) gtk_window_fullscreen(window);

  GtkWidget* view = create_web_view(shell, description);
  add_actions(app, window, view, shell.menu);
  GObjectPtr<GMenu> model = build_menu_model(app, shell.menu, true);
  GtkWidget* menu_bar = gtk_popover_menu_bar_new_from_model(G_MENU_MODEL(model.get()));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(box), menu_bar);
  gtk_box_append(GTK_BOX(box), view);
  gtk_window_set_child(window, box);

  // The page keeps the whole inner size; the menu bar's height comes on top of it.
  int menu_height = 0;
  gtk_widget_measure(menu_bar, GTK_ORIENTATION_VERTICAL, -1, nullptr, &menu_height, nullptr,
                     nullptr);
  gtk_window_set_default_size(window, description.width, description.height + menu_height);
  if (description.visible) gtk_window_present(window);
  if (description.focused) gtk_widget_grab_focus(view);
  if (shell.on_window_created) shell.on_window_created(app, window, WEBKIT_WEB_VIEW(view));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page_address(shell, description).c_str());
}

void on_activate(GtkApplication* app, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  try {
    // Registered on the shared context before any web view loads.
    webkit_web_context_register_uri_scheme(webkit_web_context_get_default(),
                                           shell.context.scheme.c_str(), on_scheme_request, &shell,
                                           nullptr);
    for (const WindowDescription& description : shell.context.windows) {
      create_window(app, shell, description);
    }
  } catch (const std::exception& e) {
    shell.start_error = e.what();
    g_application_quit(G_APPLICATION(app));
  }
}

}  // namespace

int run_gtk_window_shell(MenuDescription menu, ApplicationContext context,
                         WindowCreated on_window_created) {
  // The window holds only a menu bar and the web view: GTK's cairo renderer shows them with the
  // same pixels as its GL one, without a GL context of its own (about 55 MB less without a GPU).
  // A renderer the user has chosen still wins.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (!gtk_init_check()) {
    const char* display = g_getenv("DISPLAY");
    throw std::runtime_error(std::string("cannot open display: ") + (display ? display : ""));
  }
  if (!g_application_id_is_valid(context.product.identifier.c_str())) {
    throw std::runtime_error("invalid application identifier " + context.product.identifier);
  }
  Shell shell{.menu = std::move(menu),
              .context = std::move(context),
              .origin = {},
              .source = {},
              .on_window_created = std::move(on_window_created),
              .start_error = {}};
  shell.origin = scheme_origin(shell.context);
  shell.source = SchemeSource{.table = shell.context.resources, .origin = shell.origin};
  g_set_application_name(shell.context.product.name.c_str());

  // Not unique: there may be no session bus to register a name on.
  GObjectPtr<GtkApplication> app(
      gtk_application_new(shell.context.product.identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  if (!app) throw std::runtime_error("cannot create the application");
  g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), &shell);

  // No arguments reach GLib: the program takes none.
  const int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
  if (!shell.start_error.empty()) throw std::runtime_error(shell.start_error);
  return status;
}

int run_window_shell(MenuDescription menu, ApplicationContext context) {
  return run_gtk_window_shell(std::move(menu), std::move(context), nullptr);
}

}  // namespace numora
