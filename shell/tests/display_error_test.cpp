/*
 * Checks the wording of the message for a display that cannot be opened, by running a table of
 * environments through no_display_message and comparing the whole text.
 */
#include "linux/display_error.h"

#include <gtest/gtest.h>

#include <vector>

namespace numora {
namespace {

TEST(NoDisplayMessage, NamesEveryDisplayThatWasTried) {
  struct Case {
    DisplayEnvironment environment;
    const char* message;
  };
  // Fields left out of a case stand for unset variables. When both display variables are unset
  // they share one phrase, otherwise each gets its own; the backend is mentioned only when set. In
  // the last case the expected "\\x0a" is four visible characters, a backslash, x, 0 and a, in
  // place of the newline.
  const std::vector<Case> cases = {
      {{}, "cannot open a display (WAYLAND_DISPLAY and DISPLAY are not set)"},
      {{.wayland_display = "wayland-1"},
       "cannot open a display (WAYLAND_DISPLAY is wayland-1, DISPLAY is not set)"},
      {{.x_display = ":5"}, "cannot open a display (WAYLAND_DISPLAY is not set, DISPLAY is :5)"},
      {{.wayland_display = "/run/user/1000/wayland-0", .x_display = "localhost:10.0"},
       "cannot open a display (WAYLAND_DISPLAY is /run/user/1000/wayland-0, DISPLAY is "
       "localhost:10.0)"},
      // The backend variable narrows what was tried, so it is named too.
      {{.wayland_display = "wayland-0", .x_display = ":0", .backend = "x11"},
       "cannot open a display (WAYLAND_DISPLAY is wayland-0, DISPLAY is :0, GDK_BACKEND is x11)"},
      {{.backend = "wayland"},
       "cannot open a display (WAYLAND_DISPLAY and DISPLAY are not set, GDK_BACKEND is wayland)"},
      // The message stays one line whatever the variables hold.
      {{.x_display = ":0\nEvil: yes\x1b[2J"},
       "cannot open a display (WAYLAND_DISPLAY is not set, DISPLAY is :0\\x0aEvil: yes\\x1b[2J)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, no_display_message(c.environment))
        << "WAYLAND_DISPLAY '" << c.environment.wayland_display << "', DISPLAY '"
        << c.environment.x_display << "', GDK_BACKEND '" << c.environment.backend << "'";
  }
}

}  // namespace
}  // namespace numora
