#include "gtk/private_runtime.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gtk/gobject_ptr.h"
#include "gtk/sandbox_cleanup.h"
#include "linux/runtime_folder.h"
#include "linux/sandbox_records.h"
#include "one_line.h"

namespace numora {
namespace {

// Where a folder of its own goes when the temporary folder's path is too long for its sockets.
constexpr const char* kShortTemporaryFolder = "/tmp";

// The session's Wayland socket, where the display is named relative to `session_folder`, is
// reached through a link of the same name in `own`: WebKit's sandbox binds the socket it finds
// in the runtime folder under that name.
void keep_wayland_display(const char* session_folder, const char* own) {
  if (session_folder == nullptr || *session_folder == '\0') return;
  const char* display = g_getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0' || g_path_is_absolute(display)) return;
  const CharPtr socket(g_build_filename(session_folder, display, nullptr));
  const CharPtr link(g_build_filename(own, display, nullptr));
  if (symlink(socket.get(), link.get()) != 0) {
    g_setenv("WAYLAND_DISPLAY", socket.get(), TRUE);  // the program at least, if not the sandbox
  }
}

}  // namespace

PrivateRuntimeFolder::PrivateRuntimeFolder() {
  // What a program killed, or ended by a lost display, left of its own folder, in either place.
  remove_ended_programs_runtime_folders(g_get_tmp_dir());
  if (g_strcmp0(g_get_tmp_dir(), kShortTemporaryFolder) != 0) {
    remove_ended_programs_runtime_folders(kShortTemporaryFolder);
  }
  const char* session_folder = g_getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> why = runtime_folder_problem(session_folder);
  if (!why) return;
  problem_ = "the runtime folder XDG_RUNTIME_DIR" +
             (session_folder && *session_folder ? " (" + one_line(session_folder) + ")" : "") +
             " cannot serve: " + *why;
  const std::string name =
      std::string(kPrivateRuntimePrefix) + std::to_string(getpid()) + "-XXXXXX";
  // In the temporary folder, unless its path leaves the sockets no room.
  std::string parent = g_get_tmp_dir();
  if (parent.size() + 1 + name.size() > kLongestRuntimeFolder) parent = kShortTemporaryFolder;
  const CharPtr made(g_build_filename(parent.c_str(), name.c_str(), nullptr));
  if (std::string_view(made.get()).size() > kLongestRuntimeFolder ||
      g_mkdtemp_full(made.get(), 0700) == nullptr) {
    throw std::runtime_error(*problem_ + ", and no folder of its own can be made in " +
                             one_line(parent) + " (" + one_line(g_strerror(errno)) + ")");
  }
  keep_wayland_display(session_folder, made.get());
  g_setenv("XDG_RUNTIME_DIR", made.get(), TRUE);
  remove_with_records(made.get());
}

}  // namespace numora
