/*
 * Pins the Latvian sentence that reload_notice builds from a number of seconds. Parts that are
 * zero are left out: 150 gives "2 min 30 s", 60 gives "1 min" without seconds. Zero and negative
 * values share the wording without a number.
 */
#include "stopped_page_text.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(ReloadNotice, SaysWhenInMinutesAndSeconds) {
  struct Case {
    int seconds;
    const char* notice;
  };
  const Case cases[] = {
      {30, "Tā tiks ielādēta no jauna pēc 30 s."},
      {1, "Tā tiks ielādēta no jauna pēc 1 s."},
      {59, "Tā tiks ielādēta no jauna pēc 59 s."},
      {60, "Tā tiks ielādēta no jauna pēc 1 min."},
      {61, "Tā tiks ielādēta no jauna pēc 1 min 1 s."},
      {150, "Tā tiks ielādēta no jauna pēc 2 min 30 s."},
      {240, "Tā tiks ielādēta no jauna pēc 4 min."},
      {600, "Tā tiks ielādēta no jauna pēc 10 min."},
      {0, "Tā tiks ielādēta no jauna tūlīt."},
      {-3, "Tā tiks ielādēta no jauna tūlīt."},  // the timer is late
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.notice, reload_notice(std::chrono::seconds(c.seconds))) << c.seconds << " s";
  }
}

}  // namespace
}  // namespace numora
