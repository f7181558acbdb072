// The window shell on GTK and WebKitGTK, written once for GTK 4 + WebKitGTK 6.0 and GTK 3 +
// WebKitGTK 4.1; what differs between them lives in gtk_compat.h and webkit_compat.h.
#include "gtk/gtk_window_shell.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "gtk/drawing_settings.h"
#include "gtk/menu_bar.h"
#include "gtk/reader_watch.h"
#include "gtk/scheme_bridge.h"
#include "gtk/session_bus.h"
#include "gtk/shell_window.h"
#include "gtk/single_instance.h"
#include "gtk/termination_signals.h"
#include "gtk/webkit_workarounds.h"
#include "linux/base_directories.h"
#include "linux/display_error.h"
#include "linux/private_runtime_folder.h"
#include "linux/resource_limits.h"
#include "linux/sandbox_cleanup.h"
#include "linux/termination_request.h"
#include "scheme_handler.h"

namespace numora {
namespace {

// Everything the running application needs. `source` points into `origin`, so a Shell is never
// copied or moved.
struct Shell {
  Shell(MenuDescription menu_description, ApplicationContext app_context, ShellTestSetup setup)
      : menu(std::move(menu_description)),
        context(std::move(app_context)),
        origin(scheme_origin(context)),
        source{.table = context.resources, .origin = origin},
        test_setup(std::move(setup)) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  const MenuDescription menu;
  const ApplicationContext context;
  const std::string origin;
  const SchemeSource source;
  const ShellTestSetup test_setup;
  webkit_compat::WebSession session;
  MenuBar menu_bar;
  bool has_session_bus = false;
  std::unique_ptr<ReaderWatch> reader_watch;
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

void create_window(GtkApplication* app, Shell& shell, const WindowDescription& description) {
  const WindowSetup setup{.session = shell.session,
                          .origin = shell.origin,
                          .menu = G_MENU_MODEL(shell.menu_bar.model.get()),
                          .restarts = shell.test_setup.restarts};
  NumoraWindow* window =
      new_shell_window(app, setup, description, page_address(shell, description));
  if (shell.test_setup.on_window_created) {
    shell.test_setup.on_window_created({.window = GTK_WINDOW(window), .view = page_view(window)});
  }
  load_page(window);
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
    // A reader is found on the session's bus; without one, none can find the program either.
    if (shell.has_session_bus) {
      shell.reader_watch = std::make_unique<ReaderWatch>([app] {
        for (GList* window = gtk_application_get_windows(app); window; window = window->next) {
          if (NUMORA_IS_WINDOW(window->data)) renew_page_process(NUMORA_WINDOW(window->data));
        }
      });
    }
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
  if (GList* windows = gtk_application_get_windows(app); windows != nullptr) {
    for (GList* window = windows; window != nullptr; window = window->next) {
      if (NUMORA_IS_WINDOW(window->data)) bring_page_back_now(NUMORA_WINDOW(window->data));
      gtk_window_present(GTK_WINDOW(window->data));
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

}  // namespace

int run_gtk_window_shell(MenuDescription menu, ApplicationContext context,
                         ShellTestSetup test_setup) {
  // Before anything reads them; nothing is made yet where the limits do not let it start.
  drop_unusable_base_directories();
  if (const std::optional<std::string> why = settle_resource_limits()) {
    throw std::runtime_error(*why);
  }
  // Before GLib first reads it, which the bus check does. Both declared before the application,
  // so that the records and the folder go after it and its web views.
  const PrivateRuntimeFolder runtime_folder(g_get_tmp_dir());
  const SandboxRecordsRemoval sandbox_records(runtime_folder);
  // Before GTK and any web process start: both take the session bus from the environment.
  const std::optional<std::string> no_bus = settle_session_bus();
  settle_drawing_settings();
  webkit_workarounds::keep_gstreamer_registry_unwritten();
  // The environment is settled: GLib's signal thread, which reads it, may start. A signal noted
  // before then ends the program here; from now on one ends it as a close does.
  QuitOnTerminationSignals quit_on_signals;
  if (termination_requested()) return 0;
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
  Shell shell(std::move(menu), std::move(context), std::move(test_setup));
  shell.has_session_bus = !no_bus;
  g_set_application_name(shell.context.product.name.c_str());

  // One instance per session: a second start presents the running window and ends.
  GObjectPtr<GtkApplication> app =
      new_application(shell.context.product.identifier, shell.context.product.name, no_bus,
                      [&shell](GtkApplication* candidate) {
                        g_signal_connect(candidate, "startup", G_CALLBACK(on_startup), &shell);
                        g_signal_connect(candidate, "activate", G_CALLBACK(on_activate), &shell);
                      });

  g_signal_connect(app.get(), "shutdown", G_CALLBACK(+[](GApplication*, gpointer data) {
                     static_cast<Shell*>(data)->reader_watch.reset();
                   }),
                   &shell);
  quit_on_signals.attach(app.get());
  // No arguments reach GLib: the program takes none.
  const int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
  if (!shell.start_error.empty()) throw std::runtime_error(shell.start_error);
  return status;
}

int run_window_shell(MenuDescription menu, ApplicationContext context) {
  return run_gtk_window_shell(std::move(menu), std::move(context), {});
}

}  // namespace numora
