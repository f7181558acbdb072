// The GTK backend's own entry, for a test program that drives the real window.
#pragma once

#include <functional>

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "window_shell.h"

namespace numora {

// Called once a window and its web view exist, before the web view's first load.
using WindowCreated = std::function<void(GtkApplication*, GtkWindow*, WebKitWebView*)>;

// run_window_shell with a callback; the product itself passes none.
int run_gtk_window_shell(MenuDescription menu, ApplicationContext context,
                         WindowCreated on_window_created);

}  // namespace numora
