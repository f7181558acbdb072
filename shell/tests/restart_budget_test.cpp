/*
 * Drives a RestartBudget through timed lists of page terminations and reloads and checks the wait
 * it answers to each termination. The times are made up and passed in, so nothing here sleeps.
 * Answers depend on the events before them, so the order within a list matters, and each case
 * starts with a fresh budget.
 */
#include "restart_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace numora {
namespace {

using std::chrono::seconds;

TEST(RestartBudget, RestartsAtOnceThenWaitsLongerEachTimeUntilThePageStaysUp) {
  // A termination ('t') is answered with the wait before the page is loaded again (0: at once);
  // a reload after a wait ('r') is told to the budget.
  struct Event {
    int at;  // seconds
    char what;
    int wait = 0;  // the answer to a termination
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
  };
  // A third termination within 30 s has to wait: in "old deaths", the one at 40 s finds those of
  // 20 s and 35 s still counting, while that of 0 s has left. Successive waits run 30, 60, 120 and
  // 240 s, then stay at 240. In the two last cases the page has been up long enough after the
  // reload at 32 s for the next wait to be 30 s again, not 60.
  const std::vector<Case> cases = {
      {"one death is restarted", {{0, 't', 0}}},
      {"the third within half a minute waits 30 s", {{0, 't', 0}, {1, 't', 0}, {2, 't', 30}}},
      {"spread out, each is restarted", {{0, 't', 0}, {31, 't', 0}, {62, 't', 0}, {93, 't', 0}}},
      {"old deaths leave the window", {{0, 't', 0}, {20, 't', 0}, {35, 't', 0}, {40, 't', 30}}},
      {"exactly 30 s later the first has left", {{0, 't', 0}, {10, 't', 0}, {30, 't', 0}}},
      {"after a wait, two more at once, then twice as long",
       {{0, 't', 0},
        {1, 't', 0},
        {2, 't', 30},
        {32, 'r'},
        {33, 't', 0},
        {34, 't', 0},
        {35, 't', 60}}},
      {"the waits double up to four minutes",
       {{0, 't', 0},
        {0, 't', 0},
        {0, 't', 30},
        {30, 'r'},
        {30, 't', 0},
        {30, 't', 0},
        {30, 't', 60},
        {90, 'r'},
        {90, 't', 0},
        {90, 't', 0},
        {90, 't', 120},
        {210, 'r'},
        {210, 't', 0},
        {210, 't', 0},
        {210, 't', 240},
        {450, 'r'},
        {450, 't', 0},
        {450, 't', 0},
        {450, 't', 240}}},
      {"a page up for two minutes starts the waits afresh",
       {{0, 't', 0},
        {1, 't', 0},
        {2, 't', 30},
        {32, 'r'},
        {152, 't', 0},
        {153, 't', 0},
        {154, 't', 30}}},
      {"restarts at once count as being up",
       {{0, 't', 0},
        {1, 't', 0},
        {2, 't', 30},
        {32, 'r'},
        {100, 't', 0},
        {220, 't', 0},
        {221, 't', 0},
        {222, 't', 30}}},
  };
  for (const Case& c : cases) {
    RestartBudget budget;
    const RestartBudget::Clock::time_point start{};
    for (const Event& e : c.events) {
      // A reload has no answer to compare; its wait field keeps the default 0 and is not read.
      if (e.what == 'r') {
        budget.on_reload(start + seconds(e.at));
        continue;
      }
      EXPECT_EQ(budget.on_termination(start + seconds(e.at)), seconds(e.wait))
          << c.what << ", at " << e.at << " s";
    }
  }
}

}  // namespace
}  // namespace numora
