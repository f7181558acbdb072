// The one way the program ends on purpose: Quit, a termination signal, and the last window's
// close all have every window destroyed, and with it its web view, before the application quits.
#pragma once

#include "gtk/gtk_compat.h"

namespace numora {

// Destroys every window of `app`, then quits it (also before the first window exists, or should
// anything still hold the application).
void end_application(GtkApplication* app);

}  // namespace numora
