// The window shell on GTK and WebKitGTK, written once for GTK 4 + WebKitGTK 6.0 and GTK 3 +
// WebKitGTK 4.1; what differs between them lives in gtk_compat.h and webkit_compat.h.
#include "gtk/gtk_window_shell.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gtk/focus_wrap.h"
#include "gtk/late_menu_keys.h"
#include "gtk/menu_bar.h"
#include "gtk/page_view.h"
#include "gtk/private_runtime.h"
#include "gtk/sandbox_cleanup.h"
#include "gtk/scheme_bridge.h"
#include "gtk/session_bus.h"
#include "gtk/single_instance.h"
#include "gtk/termination_signals.h"
#include "gtk/text_size.h"
#include "linux/display_error.h"
#include "scheme_handler.h"

namespace numora {
namespace {

// Everything the running application needs. `source` points into `origin`, so a Shell is never
// copied or moved.
struct Shell {
  Shell(MenuDescription menu_description, ApplicationContext app_context, WindowCreated hook)
      : menu(std::move(menu_description)),
        context(std::move(app_context)),
        origin(scheme_origin(context)),
        source{.table = context.resources, .origin = origin},
        on_window_created(std::move(hook)) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  const MenuDescription menu;
  const ApplicationContext context;
  const std::string origin;
  const SchemeSource source;
  const WindowCreated on_window_created;
  webkit_compat::WebSession session;
  MenuBar menu_bar;
  std::vector<GtkWindow*> windows;  // the open ones
  std::string start_error;
};

// What GTK was pointed at when it found no display.
DisplayEnvironment display_environment() {
  auto variable = [](const char* name) -> std::string_view {
    const char* value = g_getenv(name);
    return value ? value : "";
  };
  return {.wayland_display = variable("WAYLAND_DISPLAY"),
          .x_display = variable("DISPLAY"),
          .backend = variable("GDK_BACKEND")};
}

std::string display_name() {
  const char* name = g_get_application_name();
  return name ? name : "";
}

std::string page_address(const Shell& shell, const WindowDescription& description) {
  // The entry page is what the bare origin answers, so it needs no path of its own.
  if (description.entry_page == "index.html") return shell.origin;
  return shell.origin + "/" + description.entry_page;
}

GtkWindow* new_window(GtkApplication* app, const WindowDescription& description) {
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
  return window;
}

// Once, when the window is first realized and before it is mapped: the page area grown with the
// desktop's text size, within the monitor below the bars, and room for a title bar GTK draws
// inside the default size, so that the content keeps its own. Later realizations keep the size the
// window has by then, which may be the user's.
void fit_default_size(GtkWindow* window, gpointer data) {
  const AreaSize page = *static_cast<const AreaSize*>(data);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(fit_default_size), data);
  int width = 0, height = 0;
  gtk_window_get_default_size(window, &width, &height);
  const int menu_bar = height - page.height;
  const int title_bar = gtk_compat::own_title_bar_height(window, width);
  const AreaSize area = page_area_at_text_size(window, page, menu_bar + title_bar);
  const int inside = gtk_compat::title_bar_inside_default_size ? title_bar : 0;
  gtk_window_set_default_size(window, area.width, area.height + menu_bar + inside);
}

// The menu bar above the page; the page keeps the whole inner size, the bar comes on top of it,
// and a title bar the toolkit draws itself on top of both. Only a default size: the user may
// still make the window smaller.
void lay_out(GtkWindow* window, GtkWidget* menu_bar, GtkWidget* view,
             const WindowDescription& description) {
  GtkWidget* box = gtk_compat::vertical_box();
  gtk_compat::box_append(box, menu_bar, false);
  gtk_compat::box_append(box, view, true);
  gtk_compat::window_set_child(window, box);
  gtk_window_set_default_size(window, description.width,
                              description.height + gtk_compat::natural_height(menu_bar));
  g_signal_connect_data(
      window, "realize", G_CALLBACK(fit_default_size),
      new AreaSize{description.width, description.height},
      [](gpointer page, GClosure*) { delete static_cast<AreaSize*>(page); }, GConnectFlags{});
}

// Screen readers announce the window's parts by what they are, not by their type names.
void name_for_screen_readers(GtkWidget* menu_bar, GtkWidget* view,
                             const WindowDescription& description) {
  gtk_compat::set_accessible_name(menu_bar, "Menu");
  gtk_compat::set_accessible_name(view, description.title);
}

void create_window(GtkApplication* app, Shell& shell, const WindowDescription& description) {
  GtkWindow* window = new_window(app, description);
  GtkWidget* view =
      create_page_view(shell.session, shell.origin, page_address(shell, description), description);
  GtkWidget* menu_bar = gtk_compat::menu_bar_from_model(G_MENU_MODEL(shell.menu_bar.model.get()));
  add_window_actions(GTK_APPLICATION_WINDOW(window), WEBKIT_WEB_VIEW(view), shell.menu_bar);
  lay_out(window, menu_bar, view, description);
  name_for_screen_readers(menu_bar, view, description);
  keep_focus_in_page(window, WEBKIT_WEB_VIEW(view));
  follow_text_size(WEBKIT_WEB_VIEW(view));
  hand_late_menu_keys_to_page(menu_bar, WEBKIT_WEB_VIEW(view));
  g_object_set_data(G_OBJECT(window), "numora-view", view);

  shell.windows.push_back(window);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWindow* gone, gpointer data) {
                     std::erase(static_cast<Shell*>(data)->windows, gone);
                   }),
                   &shell);
  if (description.visible) gtk_compat::show_window(window);
  if (description.focused) gtk_widget_grab_focus(view);
  if (shell.on_window_created) shell.on_window_created(app, window, WEBKIT_WEB_VIEW(view));
  load_page(WEBKIT_WEB_VIEW(view));
}

// Once, in the first instance only: what every window shares.
void on_startup(GtkApplication* app, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  try {
    shell.session = webkit_compat::new_ephemeral_session();
    // Registered before any web view loads.
    register_application_scheme(webkit_compat::web_context(shell.session), shell.context.scheme,
                                shell.source);
    shell.menu_bar = build_menu_bar(shell.menu, display_name());
    install_application_actions(app, shell.menu_bar);
    // Window lists that do not read the desktop entry show the installed icon too.
    gtk_window_set_default_icon_name(shell.context.product.identifier.c_str());
  } catch (const std::exception& e) {
    shell.start_error = e.what();
  }
}

// At start, and whenever the program is started again while it runs: one main window, presented,
// with its page back at once if it had stopped working.
void on_activate(GtkApplication* app, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (!shell.start_error.empty()) {
    g_application_quit(G_APPLICATION(app));
    return;
  }
  if (!shell.windows.empty()) {
    for (GtkWindow* window : shell.windows) {
      bring_page_back_now(WEBKIT_WEB_VIEW(g_object_get_data(G_OBJECT(window), "numora-view")));
      gtk_window_present(window);
    }
    return;
  }
  try {
    for (const WindowDescription& description : shell.context.windows) {
      create_window(app, shell, description);
    }
  } catch (const std::exception& e) {
    shell.start_error = e.what();
    g_application_quit(G_APPLICATION(app));
  }
}

#if GTK_MAJOR_VERSION >= 4
// Adds `flag` to the flag list in environment variable `name`, keeping the user's own flags.
void add_flag(const char* name, const char* flag) {
  const char* list = g_getenv(name);
  if (list == nullptr || *list == '\0') {
    g_setenv(name, flag, TRUE);
    return;
  }
  // GTK splits its flag lists at any of these.
  const std::unique_ptr<gchar*, decltype(&g_strfreev)> flags(g_strsplit_set(list, ",:; ", -1),
                                                             g_strfreev);
  for (gchar** at = flags.get(); *at != nullptr; ++at) {
    if (g_str_equal(*at, flag)) return;
  }
  g_setenv(name, (std::string(list) + "," + flag).c_str(), TRUE);
}
#endif

// The page is drawn without compositing, so nothing in this process needs GL: GTK 4 then skips
// probing for it at start, and Mesa writes no shader cache. GTK 4.16 moved the switch from
// GDK_DEBUG to GDK_DISABLE (and warns of the old one). GTK 3 makes no GL context at start.
void keep_gl_out_of_this_process() {
#if GTK_MAJOR_VERSION >= 4
  if (gtk_get_major_version() > 4 || gtk_get_minor_version() >= 16) {
    add_flag("GDK_DISABLE", "gl");
  } else {
    add_flag("GDK_DEBUG", "gl-disable");
  }
#endif
}

}  // namespace

int run_gtk_window_shell(MenuDescription menu, ApplicationContext context,
                         WindowCreated on_window_created) {
  // Declared first, so that it runs after the application and its web views are gone.
  const SandboxRecordsRemoval remove_records_at_exit;
  // Before anything that leaves a record: a signal from now on ends the program as a close does.
  QuitOnTerminationSignals quit_on_signals;
  // Before GLib first reads it, which the bus check does.
  const PrivateRuntimeFolder runtime_folder;
  remove_ended_programs_records();  // before any web process makes records of its own
  // Before GTK and any web process start: both take the session bus from the environment.
  const std::optional<std::string> no_bus = settle_session_bus();
  // The window holds only a menu bar and the web view: GTK 4's cairo renderer shows them with the
  // same pixels as its GL one, without a GL context of its own, and without first trying GL.
  // A renderer the user has chosen still wins.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  keep_gl_out_of_this_process();
  // The page is painted on the CPU and shown by a window drawn on the CPU: WebKit handing it over
  // in shared memory rather than in GPU buffers gives the same pixels in about 0.85 of the time to
  // the painted page. Read when the first web view is made; a value the user set still wins.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  if (!g_application_id_is_valid(context.product.identifier.c_str())) {
    throw std::runtime_error("invalid application identifier " + context.product.identifier);
  }
  // The desktop knows the window by the id that names the desktop entry: GTK 4 announces the
  // application id on Wayland, GTK 3 the program name, and both name the X11 window class after
  // the program name. Before GTK starts, which reads it then.
  g_set_prgname(context.product.identifier.c_str());
  if (!gtk_compat::init()) {
    std::string message = no_display_message(display_environment());
    // The display may have been the session's folder's to give.
    if (runtime_folder.session_folder_problem()) {
      message += "; " + *runtime_folder.session_folder_problem();
    }
    throw std::runtime_error(message);
  }
  Shell shell(std::move(menu), std::move(context), std::move(on_window_created));
  g_set_application_name(shell.context.product.name.c_str());

  // One instance per session: a second start presents the running window and ends.
  GObjectPtr<GtkApplication> app =
      new_application(shell.context.product.identifier, shell.context.product.name, no_bus,
                      [&shell](GtkApplication* candidate) {
                        g_signal_connect(candidate, "startup", G_CALLBACK(on_startup), &shell);
                        g_signal_connect(candidate, "activate", G_CALLBACK(on_activate), &shell);
                      });

  quit_on_signals.attach(app.get());
  // No arguments reach GLib: the program takes none.
  const int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
  if (!shell.start_error.empty()) throw std::runtime_error(shell.start_error);
  return status;
}

int run_window_shell(MenuDescription menu, ApplicationContext context) {
  return run_gtk_window_shell(std::move(menu), std::move(context), nullptr);
}

}  // namespace numora
