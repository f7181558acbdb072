/*
 * Words the message from the values it is given, escaping each set one so that it stays on one
 * line.
 */
#include "linux/display_error.h"

#include "one_line.h"

namespace numora {
namespace {

std::string named(std::string_view variable, std::string_view value) {
  return std::string(variable) + (value.empty() ? " is not set" : " is " + one_line(value));
}

}  // namespace

std::string no_display_message(const DisplayEnvironment& environment) {
  std::string tried;
  // Both empty is said once; with only DISPLAY set to ":0" the text is "WAYLAND_DISPLAY is not
  // set, DISPLAY is :0".
  if (environment.wayland_display.empty() && environment.x_display.empty()) {
    tried = "WAYLAND_DISPLAY and DISPLAY are not set";
  } else {
    tried = named("WAYLAND_DISPLAY", environment.wayland_display) + ", " +
            named("DISPLAY", environment.x_display);
  }
  if (!environment.backend.empty()) tried += ", GDK_BACKEND is " + one_line(environment.backend);
  return "cannot open a display (" + tried + ")";
}

}  // namespace numora
