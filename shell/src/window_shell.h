// The window shell a platform backend provides: one application, its windows and web views.
#pragma once

#include "app_context.h"
#include "menu.h"

namespace numora {

// Creates the application and its windows from `context`, each with `menu` as its menu bar and
// a web view that answers only the application scheme, and runs the event loop. Returns the
// exit status; throws std::runtime_error when the application, a window or a web view cannot
// be created.
int run_window_shell(MenuDescription menu, ApplicationContext context);

}  // namespace numora
