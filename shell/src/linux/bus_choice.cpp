/*
 * Turns the state of the connection attempts into a choice, or into a message when there is none
 * to make. Neither function waits or keeps anything between calls, so the choice can be asked for
 * again whenever a candidate changes.
 */
#include "linux/bus_choice.h"

#include "one_line.h"

namespace numora {

bool choose_bus(const std::vector<BusCandidate>& candidates, bool expired,
                std::optional<std::size_t>& chosen) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const BusCandidate& candidate = candidates[i];
    if (candidate.answered) {
      chosen = i;
      return true;
    }
    // A pending candidate holds back those after it: with the first pending and the second
    // answered, nothing is chosen until the first fails or `expired` is set, and then the second
    // is.
    if (!candidate.failure && !expired) return false;
  }
  return true;
}

std::string why_no_bus(const std::vector<BusCandidate>& tried, bool variable_set,
                       const std::string& user_bus_path) {
  if (tried.empty()) {
    return std::string(variable_set ? "DBUS_SESSION_BUS_ADDRESS names no bus"
                                    : "DBUS_SESSION_BUS_ADDRESS is not set") +
           " and " + one_line(user_bus_path) + " is not a bus socket of this user's";
  }
  std::string why;
  for (std::size_t i = 0; i < tried.size() && i < 2; ++i) {
    const std::string within = " within " + std::to_string(kBusDeadline.count()) + " ms";
    const std::string unanswered =
        tried[i].resolving ? "its host name " + *tried[i].resolving + " was not resolved" + within
                           : "no answer" + within;
    // A recorded failure wins over the timeout wording.
    why += (i ? "; " : "") + one_line(tried[i].address) + ": " +
           one_line(tried[i].failure.value_or(unanswered));
  }
  // With five tried, this adds "; and 3 others".
  if (tried.size() > 2) why += "; and " + std::to_string(tried.size() - 2) + " others";
  return why;
}

}  // namespace numora
