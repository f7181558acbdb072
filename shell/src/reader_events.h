// The accessibility events a page's process was told about when it started. A process that is
// not told of listeners that come later (WebKit's sandboxed one) sends a later reader nothing:
// such a reader needs a new process whenever it asks for an event no earlier listener asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numora {

// Whether a listener of `known` already asks for `event`. Events are named as the registry names
// them ("Object:StateChanged:Focused"); a listener of a shorter name ("Object:", "Object") takes
// every event under it, and one of the empty name takes all.
bool event_covered(const std::vector<std::string>& known, std::string_view event);

}  // namespace numora
