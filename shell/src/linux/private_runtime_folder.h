// A runtime folder of the program's own where the session's cannot serve: unset, missing,
// read-only, or another user's (what `su` without a dash leaves). WebKit's sandbox binds the
// sockets it finds in the runtime folder and aborts the program on one it cannot reach; and with
// none, WebKit and dconf write into the cache folder, where their files would outlive the run.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace numora {

// Where a folder of its own goes when the temporary folder's path is too long for its sockets.
inline constexpr const char* kShortTemporaryFolder = "/tmp";

// Settles XDG_RUNTIME_DIR before GLib, GTK, dconf and WebKit first read it: the session's own
// when it is this user's, else a new folder only this user can enter (mode 700) in
// `temporary_folder` (or `short_folder`), which goes with everything in it when this does, once
// the program's child processes, which may still write into it, are ended. What ended programs
// left of their own folders in either place goes first. A Wayland display named relative to the
// session's folder is reached through a link there. Throws when no folder of its own can be made.
class PrivateRuntimeFolder {
 public:
  explicit PrivateRuntimeFolder(const std::string& temporary_folder,
                                const std::string& short_folder = kShortTemporaryFolder);
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
  ~PrivateRuntimeFolder() = default;

  // The runtime folder the program runs with: the session's, or the one of its own.
  const std::string& path() const { return path_; }

  // Whether the program made the folder; it does exactly when the session's does not serve.
  bool is_own() const { return own_.has_value(); }

  // Why the session's folder was not used, naming it: for the message when no display opens.
  const std::optional<std::string>& session_folder_problem() const { return problem_; }

 private:
  // The folder made, which goes with this; a member, so that it goes too when the rest of the
  // construction throws.
  class OwnFolder {
   public:
    explicit OwnFolder(std::string path) : path_(std::move(path)) {}
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

   private:
    std::string path_;
  };

  std::string path_;
  std::optional<std::string> problem_;
  std::optional<OwnFolder> own_;
};

}  // namespace numora
