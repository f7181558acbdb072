// The session bus as GLib will use it, settled before GTK and WebKit start: both take it from
// DBUS_SESSION_BUS_ADDRESS, and WebKit's sandbox aborts the whole program on an address it cannot
// bind (a list, a socket that is gone). GLib alone takes the first entry of a list that answers,
// and GApplication runs on no bus by itself where none does, though only once a bus that takes
// the connection and never answers has kept it waiting (25 s for the bus's Hello).
// Needed while WebKitGTK's sandbox (2.50 on Debian 12, 2.54 on Debian 13) aborts on an address it
// cannot bind; can go once it leaves such a bus out instead, keeping the deadline only while a
// silent bus still holds GApplication up.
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
