#include "gtk/sandbox_cleanup.h"

#include <glib-unix.h>
#include <unistd.h>

#include <atomic>

#include "sandbox_records.h"

#ifdef GDK_WINDOWING_X11
#if GTK_MAJOR_VERSION >= 4
#include <gdk/x11/gdkx.h>
#else
#include <gdk/gdkx.h>
#endif
#endif
#ifdef GDK_WINDOWING_WAYLAND
#if GTK_MAJOR_VERSION >= 4
#include <gdk/wayland/gdkwayland.h>
#else
#include <gdk/gdkwayland.h>
#endif
#include <wayland-client.h>
#endif

namespace numora {
namespace {

#ifdef GDK_WINDOWING_X11
XIOErrorHandler gdk_io_error_handler = nullptr;

int remove_records_then_let_gdk_end(Display* display) {
  remove_sandbox_records_once();
  return gdk_io_error_handler ? gdk_io_error_handler(display) : 0;  // returning, Xlib exits
}
#endif

#ifdef GDK_WINDOWING_WAYLAND
// Dispatched ahead of GDK's own source, which would read the dead connection and end the process.
gboolean on_hang_up(gint, GIOCondition, gpointer watch) {
  *static_cast<guint*>(watch) = 0;
  remove_sandbox_records_once();
  return G_SOURCE_REMOVE;
}
#endif

}  // namespace

void remove_sandbox_records_once() noexcept {
  static std::atomic<bool> done = false;
  if (done.exchange(true)) return;
  remove_own_sandbox_records(g_get_user_runtime_dir(), static_cast<long>(getpid()));
}

SandboxRecordsRemovalOnLostDisplay::SandboxRecordsRemovalOnLostDisplay(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    const XIOErrorHandler previous = XSetIOErrorHandler(remove_records_then_let_gdk_end);
    if (previous != remove_records_then_let_gdk_end) gdk_io_error_handler = previous;
    x11_ = true;
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    const int fd = wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
    hang_up_watch_ = g_unix_fd_add_full(G_PRIORITY_HIGH, fd, GIOCondition(G_IO_HUP | G_IO_ERR),
                                        on_hang_up, &hang_up_watch_, nullptr);
  }
#endif
}

SandboxRecordsRemovalOnLostDisplay::~SandboxRecordsRemovalOnLostDisplay() {
#ifdef GDK_WINDOWING_X11
  if (x11_) XSetIOErrorHandler(gdk_io_error_handler);
#endif
  if (hang_up_watch_ != 0) g_source_remove(hang_up_watch_);
}

}  // namespace numora
