/*
 * Checks how one bus is picked from an ordered list of candidates, and what is said when none
 * serves. The first test feeds choose_bus lists in which each candidate has answered, failed or is
 * still pending, before and at the deadline. The second gives why_no_bus candidates with set
 * failures and pending lookups, and compares the whole message. The candidates are filled in by
 * hand, so neither test waits for a real bus.
 */
#include "linux/bus_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace numora {
namespace {

// Candidates from one letter each: 'A' answered, 'F' failed, '?' not heard from yet.
std::vector<BusCandidate> candidates(const std::string& states) {
  std::vector<BusCandidate> made;
  for (const char state : states) {
    // The size is read before the element is added, so the first address ends in "bus-0". The
    // reference holds only until the next emplace_back, which may move the elements. A '?' sets
    // neither field, and that is what pending means here.
    BusCandidate& candidate = made.emplace_back("unix:path=/bus-" + std::to_string(made.size()));
    candidate.answered = state == 'A';
    if (state == 'F') candidate.failure = "Could not connect";
  }
  return made;
}

TEST(BusChoice, IsTheFirstThatAnswersOnceAllBeforeItFailedOrTheDeadlinePassed) {
  struct Case {
    const char* states;
    bool expired;
    // The return value of choose_bus: whether the choice is settled. Settled with nothing chosen
    // means that no candidate serves; unsettled means to go on waiting.
    bool made;
    std::optional<std::size_t> chosen;
  };
  // List order outranks speed. In "F?A" candidate 0 has failed and 2 has answered, but 1 may still
  // answer and would come first, so nothing is settled. At the deadline a pending candidate counts
  // as failed, and the same list gives 2.
  const std::vector<Case> cases = {
      {"", false, true, std::nullopt},
      {"A", false, true, 0},
      {"AF", false, true, 0},
      {"A?", false, true, 0},  // those after the first that answers do not matter
      {"FA", false, true, 1},
      {"FFA?", false, true, 2},
      {"F", false, true, std::nullopt},
      {"FF", false, true, std::nullopt},
      {"?", false, false, std::nullopt},
      {"?A", false, false, std::nullopt},  // the first may still answer
      {"F?A", false, false, std::nullopt},
      {"?", true, true, std::nullopt},
      {"??", true, true, std::nullopt},
      {"?A", true, true, 1},
      {"F?A", true, true, 2},
      {"?F", true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so that an index from the row before cannot pass for this one's result.
    std::optional<std::size_t> chosen;
    const std::string what = std::string(c.states) + (c.expired ? ", at the deadline" : "");
    EXPECT_EQ(c.made, choose_bus(candidates(c.states), c.expired, chosen)) << what;
    EXPECT_EQ(c.chosen, chosen) << what;
  }
}

TEST(BusChoice, WhyNoneServesNamesTheFirstTwoAndCountsTheOthers) {
  // Built from the constant, so the expected texts follow a change of the deadline.
  const std::string within = " within " + std::to_string(kBusDeadline.count()) + " ms";
  struct Tried {
    std::string address;
    std::optional<std::string> failure;
    // The host name still being looked up. It shapes the message only while there is no failure:
    // with "Host not found" set, the failure alone is shown.
    std::optional<std::string> resolving;
  };
  struct Case {
    const char* what;
    std::vector<Tried> tried;
    bool variable_set;
    std::string why;
  };
  // With no candidates, the message turns on whether the variable was set, and names the user bus
  // path. Otherwise the first two are spelled out, joined by "; ", and the rest only counted: five
  // candidates give two reasons and "and 3 others", whatever state those three are in.
  const std::vector<Case> cases = {
      {"the variable unset, no user bus",
       {},
       false,
       "DBUS_SESSION_BUS_ADDRESS is not set and /run/user/7/bus is not a bus socket of this "
       "user's"},
      {"the variable naming none, no user bus",
       {},
       true,
       "DBUS_SESSION_BUS_ADDRESS names no bus and /run/user/7/bus is not a bus socket of this "
       "user's"},
      {"one that failed",
       {{"unix:path=/gone", "Could not connect: No such file or directory", std::nullopt}},
       true,
       "unix:path=/gone: Could not connect: No such file or directory"},
      {"one that did not answer",
       {{"tcp:host=127.0.0.1,port=9", {}, {}}},
       true,
       "tcp:host=127.0.0.1,port=9: no answer" + within},
      {"one whose host name was being looked up",
       {{"tcp:host=bus.invalid,port=9", {}, "bus.invalid"}},
       true,
       "tcp:host=bus.invalid,port=9: its host name bus.invalid was not resolved" + within},
      {"a failure once the name was looked up",
       {{"tcp:host=bus.invalid,port=9", "Host not found", "bus.invalid"}},
       true,
       "tcp:host=bus.invalid,port=9: Host not found"},
      {"two",
       {{"unix:path=/a", "refused", {}}, {"unix:path=/b", {}, {}}},
       true,
       "unix:path=/a: refused; unix:path=/b: no answer" + within},
      {"three",
       {{"unix:path=/a", "refused", {}}, {"unix:path=/b", "refused", {}}, {"unix:path=/c", {}, {}}},
       true,
       "unix:path=/a: refused; unix:path=/b: refused; and 1 others"},
      {"five",
       {{"unix:path=/a", "refused", {}},
        {"unix:path=/b", "refused", {}},
        {"unix:path=/c", {}, {}},
        {"unix:path=/d", {}, {}},
        {"unix:path=/e", {}, {}}},
       true,
       "unix:path=/a: refused; unix:path=/b: refused; and 3 others"},
      {"control characters, each on one line",
       {{"unix:path=/a\nb", "line one\nline two", {}}},
       true,
       "unix:path=/a\\x0ab: line one\\x0aline two"},
  };
  for (const Case& c : cases) {
    std::vector<BusCandidate> tried;
    for (const Tried& t : c.tried) {
      BusCandidate& candidate = tried.emplace_back(t.address);
      candidate.failure = t.failure;
      candidate.resolving = t.resolving;
    }
    EXPECT_EQ(c.why, why_no_bus(tried, c.variable_set, "/run/user/7/bus")) << c.what;
  }
  // The path comes from outside the candidates, so it needs its own check: its newline must come
  // out as the four characters \x0a.
  EXPECT_EQ(
      "DBUS_SESSION_BUS_ADDRESS is not set and /run/user/7\\x0a/bus is not a bus socket of this "
      "user's",
      why_no_bus({}, false, "/run/user/7\n/bus"))
      << "a user bus path on one line";
}

}  // namespace
}  // namespace numora
