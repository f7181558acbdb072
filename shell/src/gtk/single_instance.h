// One instance per session where the session bus allows it; on its own, unregistered, where it
// does not. Either way the program starts and shows its window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gtk/gobject_ptr.h"
#include "gtk/gtk_compat.h"

namespace numora {

// The application `id`, registered on the session bus unless `no_bus` says why there is none.
// Where the bus refuses the name, or another program holds it, the same application runs as a
// non-unique one; so too where a running instance does not answer within about a second, at
// whatever moment it stops answering. Says on standard error when it runs on its own. `connect`
// attaches the signal handlers before the application registers.
GObjectPtr<GtkApplication> new_application(const std::string& id, const std::string& product_name,
                                           const std::optional<std::string>& no_bus,
                                           const std::function<void(GtkApplication*)>& connect);

}  // namespace numora
