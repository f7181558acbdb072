// One instance per session where the session bus allows it; on its own, unregistered, where it
// does not. Either way the program starts and shows its window.
#pragma once

#include <functional>
#include <string>

#include "gtk/gobject_ptr.h"
#include "gtk/gtk_compat.h"

namespace numora {

// Looks at the session bus before GTK or WebKit start. A bus that cannot be reached is taken out
// of the environment: WebKit would hand it to its sandbox and abort the whole program when that
// fails. Returns whether the bus can be used; says on standard error when not.
bool prepare_session_bus(const std::string& product_name);

// The application `id`, registered on the session bus when `bus_usable`. Where the bus refuses
// the name, or the name belongs to a program that is not this one, it is made again as a
// non-unique application. `connect` attaches the signal handlers to the application made.
GObjectPtr<GtkApplication> new_application(const std::string& id, const std::string& product_name,
                                           bool bus_usable,
                                           const std::function<void(GtkApplication*)>& connect);

}  // namespace numora
