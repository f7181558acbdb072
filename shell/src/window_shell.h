// The window shell a platform backend provides: one application, its windows and web views.
#pragma once

#include "app_context.h"

namespace numora {

// Creates the application and its windows from `context`, each with a web view that answers
// only the application scheme, and runs the event loop. Returns the process's exit status;
// a failure to start is reported on standard error with a non-zero status.
int run_window_shell(ApplicationContext context);

}  // namespace numora
