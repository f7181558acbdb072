// What the X server holds of a top-level window, read on a connection of the test's own: the
// properties its window manager and GTK set on it, where it is, and its pixels. No X11 header
// in here, so that its macros stay out of the tests.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace numora::e2e {

using XWindowId = unsigned long;

// The X window of a realized GTK window; 0 when it has none, or GDK is not on X11.
XWindowId x_window_of(GtkWindow* window);

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XConnection {
 public:
  XConnection();  // to $DISPLAY; ok() tells whether it opened
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool ok() const { return display_ != nullptr; }
  void* display() const { return display_; }  // the Xlib Display, for the drag's messages
  XWindowId root() const;
  ScreenRect screen() const;

  // The names of the atoms an ATOM property lists, and the numbers a CARDINAL or WINDOW one holds;
  // empty when the window has no such property.
  std::vector<std::string> atoms(XWindowId window, const char* property) const;
  std::vector<long> numbers(XWindowId window, const char* property) const;
  std::optional<std::string> utf8_text(XWindowId window, const char* property) const;

  // Where the window's own area is on the screen, and its depth.
  ScreenRect place(XWindowId window) const;
  int depth(XWindowId window) const;
  // The pixel at (x, y) inside the window, alpha in its top byte at depth 32.
  std::optional<unsigned long> pixel(XWindowId window, int x, int y) const;
  // Asks for a new size as a user's tool would; the window manager constrains it.
  void request_size(XWindowId window, int width, int height) const;

 private:
  void* display_;
};

}  // namespace numora::e2e
