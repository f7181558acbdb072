/*
 * Builds the one-line message for a display that could not be opened, naming the environment
 * variables that were tried and their values, with control characters escaped.
 */
#include "display_error.h"

#include <cstdio>

namespace numora {
namespace {

// A value as it can be read on one line: control characters are written as \xNN.
std::string printable(std::string_view value) {
  std::string out;
  for (const char c : value) {
    // Unsigned, so bytes from 0x80 up, as in UTF-8 text, are not taken for negative values below
    // 0x20 and escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // Holds the backslash, "x", two hex digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string named(std::string_view variable, std::string_view value) {
  return std::string(variable) + (value.empty() ? " is not set" : " is " + printable(value));
}

}  // namespace

std::string no_display_message(const DisplayEnvironment& environment) {
  std::string tried;
  if (environment.wayland_display.empty() && environment.x_display.empty()) {
    tried = "WAYLAND_DISPLAY and DISPLAY are not set";
  } else {
    tried = named("WAYLAND_DISPLAY", environment.wayland_display) + ", " +
            named("DISPLAY", environment.x_display);
  }
  if (!environment.backend.empty()) tried += ", GDK_BACKEND is " + printable(environment.backend);
  return "cannot open a display (" + tried + ")";
}

}  // namespace numora
