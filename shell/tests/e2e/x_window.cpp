/*
 * Reads window state straight from the X server over a separate Xlib connection, so a test sees
 * what the server holds and not what GTK believes. A window id from x_window_of, or the root, goes
 * into the query methods, and the property readers share read_property, which hands back an owned
 * buffer with its count and type. A failed read mostly comes back as an empty, zero or absent
 * value. The display is opened once in the constructor and closed in the destructor; the other
 * methods use it without a check, so ok() must hold first.
 */
#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "gtk/gdk_backends.h"

namespace numora::e2e {
namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

// A property's items as Xlib hands them: 32-bit items come as longs.
struct Property {
  // Xlib allocates this buffer, so it has to go back through XFree, not delete.
  std::unique_ptr<unsigned char, XFreeDeleter> data;
  unsigned long count = 0;
  Atom type = None;
};

// At most 1024 units of 32 bits are read, which is 1024 atoms or 4096 bytes of text. A failed call
// gives the same result as a missing property: no data, count 0 and type None.
Property read_property(Display* display, Window window, const char* name, Atom type) {
  Property property;
  Atom actual = None;
  int format = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actual, &format,
                         &property.count, &after, &data) != Success) {
    return {};
  }
  property.data.reset(data);
  property.type = actual;
  if (actual == None) property.count = 0;
  return property;
}

}  // namespace

XWindowId x_window_of(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
#if GTK_MAJOR_VERSION >= 4
  // The surface is null until the window is realized. The type check is needed as well, because a
  // GDK built with X11 can still be running on another backend.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // from GTK 4.18, with no successor
      if (surface != nullptr &&
          GDK_IS_X11_SURFACE(surface)) return gdk_x11_surface_get_xid(surface);
  G_GNUC_END_IGNORE_DEPRECATIONS
#else
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    return gdk_x11_window_get_xid(gdk_window);
  }
#endif
#endif
  return 0;
}

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {}

XConnection::~XConnection() {
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

// The macro reads fields of the Display, so a connection that did not open must not get here.
XWindowId XConnection::root() const { return DefaultRootWindow(as_display(display_)); }

ScreenRect XConnection::screen() const {
  Display* display = as_display(display_);
  return {0, 0, DisplayWidth(display, DefaultScreen(display)),
          DisplayHeight(display, DefaultScreen(display))};
}

std::vector<std::string> XConnection::atoms(XWindowId window, const char* name) const {
  Display* display = as_display(display_);
  const Property property = read_property(display, window, name, XA_ATOM);
  std::vector<std::string> names;
  const auto* atoms = reinterpret_cast<const Atom*>(property.data.get());
  for (unsigned long i = 0; i < property.count; ++i) {
    const std::unique_ptr<char, XFreeDeleter> atom_name(XGetAtomName(display, atoms[i]));
    // Atoms without a name are skipped, so the result can be shorter than the property; the order
    // stays.
    if (atom_name) names.emplace_back(atom_name.get());
  }
  return names;
}

// The property must have 32-bit items, since the buffer is read as longs whatever its type.
// Without the property, both pointers are null and the list is empty.
std::vector<long> XConnection::numbers(XWindowId window, const char* name) const {
  const Property property = read_property(as_display(display_), window, name, AnyPropertyType);
  const auto* items = reinterpret_cast<const long*>(property.data.get());
  return {items, items + property.count};
}

std::optional<std::string> XConnection::utf8_text(XWindowId window, const char* name) const {
  Display* display = as_display(display_);
  const Property property =
      read_property(display, window, name, XInternAtom(display, "UTF8_STRING", False));
  if (property.type == None) return std::nullopt;
  // The length comes from the count, so zero bytes inside the text are kept. An empty property
  // gives an empty string, and nullopt is left for a missing one.
  return std::string(reinterpret_cast<const char*>(property.data.get()), property.count);
}

ScreenRect XConnection::place(XWindowId window) const {
  Display* display = as_display(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
  int x = 0, y = 0;
  Window child = None;
  // The attributes give x and y relative to the parent, which is often the window manager's frame.
  // Translating the window's own (0, 0) to the root gives the place on the screen.
  XTranslateCoordinates(display, window, root(), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

int XConnection::depth(XWindowId window) const {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(as_display(display_), window, &attributes) == 0) return 0;
  return attributes.depth;
}

std::optional<unsigned long> XConnection::pixel(XWindowId window, int x, int y) const {
  XImage* image = XGetImage(as_display(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long value = XGetPixel(image, 0, 0);
  // The image is the client's own copy, so the value is taken out before it is freed.
  XDestroyImage(image);
  return value;
}

void XConnection::request_size(XWindowId window, int width, int height) const {
  XResizeWindow(as_display(display_), window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  // Xlib only queues the request; without the flush it could stay in the buffer while the test
  // waits. Nothing here waits for the new size.
  XFlush(as_display(display_));
}

}  // namespace numora::e2e
