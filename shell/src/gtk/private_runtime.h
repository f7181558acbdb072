// A runtime folder of the program's own where the session's cannot serve: unset, missing,
// read-only, or another user's (what `su` without a dash leaves). WebKit's sandbox binds the
// sockets it finds in the runtime folder and aborts the program on one it cannot reach; and with
// none, WebKit and dconf write into the cache folder, where their files would outlive the run.
#pragma once

#include <optional>
#include <string>

namespace numora {

// Settles XDG_RUNTIME_DIR before GLib, GTK, dconf and WebKit first read it: the session's own
// when it is this user's, else a new folder only this user can enter (mode 700), removed with
// everything in it when the program's records go (SandboxRecordsRemoval). A Wayland
// display named relative to the session's folder is reached through a link there. Throws when
// no folder of its own can be made.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder();
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
  ~PrivateRuntimeFolder() = default;

  // Why the session's folder was not used, naming it: for the message when no display opens.
  const std::optional<std::string>& session_folder_problem() const { return problem_; }

 private:
  std::optional<std::string> problem_;
};

}  // namespace numora
