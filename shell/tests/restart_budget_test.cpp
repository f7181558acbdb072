#include "restart_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace numora {
namespace {

using std::chrono::seconds;

TEST(RestartBudget, StopsAtTheThirdTerminationWithinTheWindow) {
  struct Case {
    const char* what;
    std::vector<int> at_seconds;  // the terminations
    std::vector<bool> restarted;  // the answer to each
  };
  const std::vector<Case> cases = {
      {"one death is restarted", {0}, {true}},
      {"the third within half a minute is not", {0, 1, 2}, {true, true, false}},
      {"spread out, each is restarted", {0, 31, 62, 93}, {true, true, true, true}},
      {"old deaths leave the window", {0, 20, 35, 40}, {true, true, true, false}},
      {"exactly 30 s later the first has left", {0, 10, 30}, {true, true, true}},
      {"a loop stays stopped while it lasts", {0, 1, 2, 3, 4}, {true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    RestartBudget budget(3, seconds(30));
    const RestartBudget::Clock::time_point start{};
    std::vector<bool> answers;
    for (int at : c.at_seconds) answers.push_back(budget.allow_restart(start + seconds(at)));
    EXPECT_EQ(answers, c.restarted) << c.what;
  }
}

}  // namespace
}  // namespace numora
