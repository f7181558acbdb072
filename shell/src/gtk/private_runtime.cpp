#include "gtk/private_runtime.h"

#include <glib.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "gtk/gobject_ptr.h"
#include "gtk/sandbox_cleanup.h"
#include "linux/runtime_folder.h"
#include "linux/sandbox_records.h"
#include "one_line.h"

namespace numora {
namespace {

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
  // What a program killed, or ended by a lost display, left of its own folder.
  remove_ended_programs_runtime_folders(g_get_tmp_dir());
  const char* session_folder = g_getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> why = runtime_folder_problem(session_folder);
  if (!why) return;
  problem_ = "the runtime folder XDG_RUNTIME_DIR" +
             (session_folder && *session_folder ? " (" + one_line(session_folder) + ")" : "") +
             " cannot serve: " + *why;
  GError* raw = nullptr;
  const std::string pattern =
      std::string(kPrivateRuntimePrefix) + std::to_string(getpid()) + "-XXXXXX";
  const CharPtr made(g_dir_make_tmp(pattern.c_str(), &raw));
  if (!made) {
    const ErrorPtr error(raw);
    throw std::runtime_error(*problem_ + ", and no folder of its own can be made (" +
                             one_line(error->message) + ")");
  }
  keep_wayland_display(session_folder, made.get());
  g_setenv("XDG_RUNTIME_DIR", made.get(), TRUE);
  remove_with_records(made.get());
}

}  // namespace numora
