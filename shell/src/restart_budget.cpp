#include "restart_budget.h"

namespace numora {

bool RestartBudget::allow_restart(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= window_) recent_.pop_front();
  recent_.push_back(now);
  return recent_.size() < limit_;
}

}  // namespace numora
