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
  GtkApplication* app;
  GtkWindow* window;
  WebKitWebView* view;
  RestartBudget* restarts;  // the window's; a test shortens its waits through it
};
using WindowCreated = std::function<void(const CreatedWindow&)>;

// run_window_shell with a callback; the product itself passes none.
int run_gtk_window_shell(MenuDescription menu, ApplicationContext context,
                         WindowCreated on_window_created);

}  // namespace numora
