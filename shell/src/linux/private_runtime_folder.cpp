#include "linux/private_runtime_folder.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "linux/child_processes.h"
#include "linux/runtime_folder.h"
#include "linux/sandbox_records.h"
#include "one_line.h"

namespace numora {
namespace {

// How long the child processes have to end before their folder goes regardless. WebKit's
// network process (GTK 4.18) wrote dconf's marker into the folder after it had gone: needed for
// as long as the folder is the program's own.
constexpr std::chrono::seconds kChildrenEnd{1};

// `name` in `folder`, with one slash between them.
std::string in_folder(const std::string& folder, const char* name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The session's Wayland socket, where the display is named relative to `session_folder`, is
// reached through a link of the same name in `own`: WebKit's sandbox binds the socket it finds
// in the runtime folder under that name.
void keep_wayland_display(const char* session_folder, const std::string& own) {
  if (session_folder == nullptr || *session_folder == '\0') return;
  const char* display = getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0' || *display == '/') return;
  const std::string socket = in_folder(session_folder, display);
  const std::string link = in_folder(own, display);
  if (symlink(socket.c_str(), link.c_str()) != 0) {
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);  // the program at least, if not the sandbox
  }
}

}  // namespace

PrivateRuntimeFolder::PrivateRuntimeFolder(const std::string& temporary_folder,
                                           const std::string& short_folder) {
  // What a program killed, or ended by a lost display, left of its own folder, in either place.
  remove_ended_programs_runtime_folders(temporary_folder.c_str());
  if (short_folder != temporary_folder) remove_ended_programs_runtime_folders(short_folder.c_str());
  const char* session_folder = getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> why = runtime_folder_problem(session_folder);
  if (!why) {
    path_ = session_folder;
    return;
  }
  problem_ = "the runtime folder XDG_RUNTIME_DIR" +
             (session_folder && *session_folder ? " (" + one_line(session_folder) + ")" : "") +
             " cannot serve: " + *why;
  const std::string name =
      std::string(kPrivateRuntimePrefix) + std::to_string(getpid()) + "-XXXXXX";
  // In the temporary folder, unless its path leaves the sockets no room.
  const std::string& parent = temporary_folder.size() + 1 + name.size() > kLongestRuntimeFolder
                                  ? short_folder
                                  : temporary_folder;
  std::string made = in_folder(parent, name.c_str());
  if (made.size() > kLongestRuntimeFolder || mkdtemp(made.data()) == nullptr) {
    const int error = made.size() > kLongestRuntimeFolder ? ENAMETOOLONG : errno;
    throw std::runtime_error(*problem_ + ", and no folder of its own can be made in " +
                             one_line(parent) + " (" + one_line(strerror(error)) + ")");
  }
  own_.emplace(made);
  path_ = std::move(made);
  keep_wayland_display(session_folder, path_);
  setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
}

PrivateRuntimeFolder::OwnFolder::~OwnFolder() {
  end_child_processes(kChildrenEnd);
  remove_folder_tree(path_.c_str());
}

}  // namespace numora
