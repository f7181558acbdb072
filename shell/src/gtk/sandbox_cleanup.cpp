#include "gtk/sandbox_cleanup.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gtk/gdk_backends.h"
#include "gtk/gobject_ptr.h"
#include "sandbox_records.h"
#ifdef GDK_WINDOWING_WAYLAND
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
// Looks at the compositor's connection ahead of GDK's own source at every turn of the main loop,
// both before the wait and after it: GDK ends the process as soon as it finds the connection
// dead, in its own prepare or check.
struct HangUpWatch {
  GSource source;
  int fd;
};

bool hung_up(GSource* source) {
  pollfd connection{.fd = reinterpret_cast<HangUpWatch*>(source)->fd, .events = 0, .revents = 0};
  return poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLERR)) != 0;
}

gboolean look_before_waiting(GSource* source, gint* timeout) {
  *timeout = -1;
  if (hung_up(source)) remove_sandbox_records_once();
  return FALSE;
}

gboolean look_after_waiting(GSource* source) {
  if (hung_up(source)) remove_sandbox_records_once();
  return FALSE;
}

GSourceFuncs hang_up_watch_funcs{.prepare = look_before_waiting,
                                 .check = look_after_waiting,
                                 .dispatch = nullptr,
                                 .finalize = nullptr,
                                 .closure_callback = nullptr,
                                 .closure_marshal = nullptr};
#endif

// The program's own child processes: WebKit's network process, bubblewrap around its web
// processes, the bus proxies.
std::vector<pid_t> child_processes() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  const std::unique_ptr<GDir, decltype(&g_dir_close)> proc(g_dir_open("/proc", 0, nullptr),
                                                           g_dir_close);
  if (!proc) return children;
  while (const char* name = g_dir_read_name(proc.get())) {
    const std::string path = std::string("/proc/") + name + "/stat";
    gchar* raw = nullptr;
    if (!g_ascii_isdigit(name[0]) || !g_file_get_contents(path.c_str(), &raw, nullptr, nullptr)) {
      continue;
    }
    const CharPtr stat(raw);
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const char* end = strrchr(stat.get(), ')');
    int parent = 0;
    if (end != nullptr && sscanf(end + 1, " %*c %d", &parent) == 1 && parent == self) {
      children.push_back(static_cast<pid_t>(g_ascii_strtoll(name, nullptr, 10)));
    }
  }
  return children;
}

// Waits up to `bound` for `children` to end; returns those still running.
std::vector<pid_t> wait_for(std::vector<pid_t> children, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // Gone: reaped here, or already by GLib's own watch on it.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    if (children.empty() || std::chrono::steady_clock::now() >= deadline) return children;
    g_usleep(10 * 1000);
  }
}

// WebKit's helpers end only once this process has, and the network process may still write
// dconf's runtime marker then: they are ended first, and waited for.
void end_child_processes() {
  std::vector<pid_t> children = child_processes();
  for (const pid_t child : children) kill(child, SIGTERM);
  wait_for(std::move(children), std::chrono::seconds(1));
}

std::string& folder_with_records() {
  static std::string folder;
  return folder;
}

}  // namespace

void remove_sandbox_records_once() noexcept {
  static std::atomic<bool> done = false;
  if (done.exchange(true)) return;
  remove_own_sandbox_records(g_get_user_runtime_dir(), static_cast<long>(getpid()));
  if (!folder_with_records().empty()) remove_folder_tree(folder_with_records().c_str());
}

void remove_with_records(std::string folder) { folder_with_records() = std::move(folder); }

SandboxRecordsRemoval::~SandboxRecordsRemoval() {
  if (!folder_with_records().empty()) end_child_processes();
  remove_sandbox_records_once();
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
    GSource* source = g_source_new(&hang_up_watch_funcs, sizeof(HangUpWatch));
    reinterpret_cast<HangUpWatch*>(source)->fd =
        wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
    g_source_set_priority(source, G_PRIORITY_HIGH);
    hang_up_watch_ = g_source_attach(source, nullptr);
    g_source_unref(source);  // the main context holds it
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
