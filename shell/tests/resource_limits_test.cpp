/*
 * Checks, over a table of soft and hard limits, which soft limit raised_soft_limit answers for a
 * wanted value.
 */
#include "linux/resource_limits.h"

#include <gtest/gtest.h>

#include <vector>

namespace numora {
namespace {

TEST(ResourceLimits, ASoftLimitBelowWhatIsWantedIsRaisedAsFarAsTheHardLimitAllows) {
  struct Case {
    rlim_t soft, hard, wanted, expected;
  };
  // The answer is the wanted value capped by the hard limit, unless the soft one is already
  // higher: 20 of 100 gives 100.
  const std::vector<Case> cases = {
      {20, 4096, 1024, 1024},
      {20, 100, 1024, 100},
      {20, 20, 1024, 20},
      {20, RLIM_INFINITY, 1024, 1024},
      {1024, 4096, 1024, 1024},
      {2048, 4096, 1024, 2048},  // never lowered
      {RLIM_INFINITY, RLIM_INFINITY, 1024, RLIM_INFINITY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, raised_soft_limit({.rlim_cur = c.soft, .rlim_max = c.hard}, c.wanted))
        << c.soft << " of " << c.hard;
  }
}

}  // namespace
}  // namespace numora
