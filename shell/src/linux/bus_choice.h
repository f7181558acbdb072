// Which session bus the program takes, from what the attempts at each candidate found so far:
// the first of the list that answers, in the list's order, as GLib would take it.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace numora {

// How long every candidate has, all at once, to complete a connection.
inline constexpr std::chrono::milliseconds kBusDeadline{500};

// One entry of DBUS_SESSION_BUS_ADDRESS, or the user bus, and what its attempt found so far.
struct BusCandidate {
  explicit BusCandidate(std::string entry) : address(std::move(entry)) {}
  std::string address;
  std::optional<std::string> failure;    // why it does not answer, once that is known
  std::optional<std::string> resolving;  // the host name being looked up, while it is
  bool answered = false;
};

// Whether the choice is made: the first candidate that answered once every one before it has
// failed or, at the deadline (`expired`), has not answered either; `chosen` stays empty when
// none did.
bool choose_bus(const std::vector<BusCandidate>& candidates, bool expired,
                std::optional<std::size_t>& chosen);

// Why no candidate in `tried` serves, in a few words: the first two, each with its failure, and
// how many others. With none to try, whether the variable was set and that `user_bus_path` is
// not the user bus.
std::string why_no_bus(const std::vector<BusCandidate>& tried, bool variable_set,
                       const std::string& user_bus_path);

}  // namespace numora
