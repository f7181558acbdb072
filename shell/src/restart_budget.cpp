/*
 * Counts terminations in a sliding window and answers the limit-th with a wait, after which the
 * count starts from nothing.
 */
#include "restart_budget.h"

#include <algorithm>

namespace numora {

RestartBudget::Clock::duration RestartBudget::on_termination(Clock::time_point now) {
  if (up_since_ && now - *up_since_ >= policy_.settled) waits_in_a_row_ = 0;
  while (!recent_.empty() && now - recent_.front() >= policy_.window) recent_.pop_front();
  recent_.push_back(now);
  if (recent_.size() < policy_.limit) {
    up_since_ = now;
    return Clock::duration::zero();
  }
  recent_.clear();
  Clock::duration wait = policy_.first_wait;
  // With the defaults, waits in a row last 30, 60, 120, then 240 seconds.
  for (int i = 0; i < waits_in_a_row_ && wait < policy_.longest_wait; ++i) wait *= 2;
  ++waits_in_a_row_;
  // Time spent waiting is not time up; on_reload starts the clock again.
  up_since_.reset();
  return std::min(wait, policy_.longest_wait);
}

}  // namespace numora
