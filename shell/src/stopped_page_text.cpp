/*
 * Words the countdown to a reload from the time left, leaving out parts that are zero.
 */
#include "stopped_page_text.h"

namespace numora {

std::string reload_notice(std::chrono::seconds left) {
  if (left <= std::chrono::seconds::zero()) return "Tā tiks ielādēta no jauna tūlīt.";
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left);
  const auto seconds = left - minutes;
  // 60 s gives "1 min" and 45 s gives "45 s"; one part is always filled, as left is positive here.
  std::string when;
  if (minutes.count() > 0) when = std::to_string(minutes.count()) + " min";
  if (seconds.count() > 0) {
    when += (when.empty() ? "" : " ") + std::to_string(seconds.count()) + " s";
  }
  return "Tā tiks ielādēta no jauna pēc " + when + ".";
}

}  // namespace numora
