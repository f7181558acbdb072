// How often a page whose process died is loaded anew: one that keeps dying is left alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace numora {

class RestartBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // At the `limit`-th termination within `window` the page is no longer restarted.
  RestartBudget(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

  // Records a termination at `now`; true when the page may be started again.
  bool allow_restart(Clock::time_point now);

 private:
  std::size_t limit_;
  Clock::duration window_;
  std::deque<Clock::time_point> recent_;
};

}  // namespace numora
