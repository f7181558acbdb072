// How a page whose process died comes back: at once as a rule, but one that keeps dying is left
// alone for a while, longer each time, until a page has stayed up long enough to be trusted.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace numora {

struct RestartPolicy {
  using Duration = std::chrono::steady_clock::duration;
  std::size_t limit = 3;  // the limit-th termination within `window` is not restarted at once
  Duration window = std::chrono::seconds(30);
  Duration first_wait = std::chrono::seconds(30);  // doubled at each wait in a row
  Duration longest_wait = std::chrono::minutes(4);
  Duration settled = std::chrono::minutes(2);  // up this long, the waits start afresh
};

class RestartBudget {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RestartBudget(RestartPolicy policy = {}) : policy_(policy) {}

  // Records a termination at `now`: zero when the page may be loaded again at once (which counts
  // as loading it then), else how long to wait before loading it.
  Clock::duration on_termination(Clock::time_point now);

  // Records that the page was loaded again at `now`, after a wait.
  void on_reload(Clock::time_point now) { up_since_ = now; }

 private:
  RestartPolicy policy_;
  std::deque<Clock::time_point> recent_;
  int waits_in_a_row_ = 0;
  std::optional<Clock::time_point> up_since_;
};

}  // namespace numora
