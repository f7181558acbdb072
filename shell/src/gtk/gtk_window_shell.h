// The GTK backend's own entry, for a test program that drives the real window.
#pragma once

#include <functional>

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "restart_budget.h"
#include "window_shell.h"

namespace numora {

// A window and its web view once they exist, before the page's first load.
struct CreatedWindow {
  GtkWindow* window;
  WebKitWebView* view;
};
using WindowCreated = std::function<void(const CreatedWindow&)>;

// What a test program chooses before the shell makes its windows; the product takes the defaults.
struct ShellTestSetup {
  RestartPolicy restarts = {};  // every window's, from its start
  WindowCreated on_window_created = nullptr;
};

// run_window_shell as `setup` asks.
int run_gtk_window_shell(MenuDescription menu, ApplicationContext context, ShellTestSetup setup);

}  // namespace numora
