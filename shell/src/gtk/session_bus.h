// The session bus as GLib will use it, settled before GTK and WebKit start: both take it from
// DBUS_SESSION_BUS_ADDRESS, and WebKit's sandbox aborts the whole program on an address it cannot
// bind (a list, a socket that is gone).
#pragma once

#include <optional>
#include <string>

namespace numora {

// Points DBUS_SESSION_BUS_ADDRESS at the one bus that completes a connection within half a
// second: the first entry of the variable's list that does, else the user bus
// ($XDG_RUNTIME_DIR/bus) unless the variable is "disabled:". Where none does, at no bus
// ("disabled:", which no D-Bus client connects to or starts a bus for) and returns why, in a few
// words.
std::optional<std::string> settle_session_bus();

}  // namespace numora
