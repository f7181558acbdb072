// What the program says when the toolkit finds no display to open: the displays it was pointed
// at, so that the user sees what is missing. For the Linux desktops, where the environment names
// a Wayland display, an X display, or both.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// The variables that decide which displays were tried; an empty one is not set.
struct DisplayEnvironment {
  std::string_view wayland_display = {};  // WAYLAND_DISPLAY
  std::string_view x_display = {};        // DISPLAY
  // GDK_BACKEND: when set, which of the two the toolkit tried.
  std::string_view backend = {};
};

// One line, e.g. "cannot open a display (WAYLAND_DISPLAY and DISPLAY are not set)".
std::string no_display_message(const DisplayEnvironment& environment);

}  // namespace numora
