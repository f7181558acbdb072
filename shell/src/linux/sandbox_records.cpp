#include "linux/sandbox_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>

namespace numora {
namespace {

// Only a real folder opens: a link fails with ELOOP, anything else with ENOTDIR, a FIFO never
// blocks.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Records hold a file or two; deeper trees are not WebKit's, and each level holds two fds.
constexpr int kDepthLimit = 16;

class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }

 private:
  int fd_;
};

struct CloseDir {
  void operator()(DIR* listing) const noexcept { closedir(listing); }
};
using Listing = std::unique_ptr<DIR, CloseDir>;

// A listing of `folder` of its own, so that `folder` stays open for the *at calls.
Listing list(int folder) noexcept {
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  Listing listing(fdopendir(copy));
  if (!listing) close(copy);
  return listing;
}

bool is_dot_or_dot_dot(std::string_view name) noexcept { return name == "." || name == ".."; }

// The folder `name` in `parent`, if it is a real folder on `device`.
Fd open_folder(int parent, const char* name, dev_t device) noexcept {
  Fd folder(openat(parent, name, kFolderFlags));
  struct stat status = {};
  if (!folder || fstat(folder.get(), &status) != 0 || status.st_dev != device) return Fd(-1);
  return folder;
}

// Empties `folder`: links and files are unlinked, folders emptied and removed.
void remove_contents(int folder, dev_t device, int depth) noexcept {
  const Listing listing = list(folder);
  if (!listing) return;
  while (const dirent* entry = readdir(listing.get())) {
    if (is_dot_or_dot_dot(entry->d_name)) continue;
    if (depth < kDepthLimit) {
      if (const Fd child = open_folder(folder, entry->d_name, device)) {
        remove_contents(child.get(), device, depth + 1);
        unlinkat(folder, entry->d_name, AT_REMOVEDIR);
        continue;
      }
    }
    unlinkat(folder, entry->d_name, 0);  // fails on a folder not entered, which then stays
  }
}

bool all_digits(std::string_view text) noexcept {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes the folders in `parent` (on `device`) of this user's whose names `goes` picks, with
// everything in them; another user's, in a shared folder, are theirs to remove.
void remove_picked_folders(int parent, dev_t device,
                           const std::function<bool(std::string_view name)>& goes) noexcept {
  const Listing listing = list(parent);
  if (!listing) return;
  while (const dirent* entry = readdir(listing.get())) {
    if (!goes(entry->d_name)) continue;
    const Fd folder = open_folder(parent, entry->d_name, device);
    struct stat status = {};
    if (!folder || fstat(folder.get(), &status) != 0 || status.st_uid != geteuid()) continue;
    remove_contents(folder.get(), device, 0);
    unlinkat(parent, entry->d_name, AT_REMOVEDIR);
  }
}

// Removes the records in `.flatpak` of `runtime_folder` whose names `goes` picks, and `.flatpak`
// once it is empty.
void remove_sandbox_records(const char* runtime_folder,
                            const std::function<bool(std::string_view name)>& goes) noexcept {
  if (runtime_folder == nullptr) return;
  const Fd runtime(open(runtime_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!runtime) return;
  const Fd records(openat(runtime.get(), ".flatpak", kFolderFlags));
  struct stat status = {};
  if (!records || fstat(records.get(), &status) != 0) return;
  remove_picked_folders(records.get(), status.st_dev, goes);
  unlinkat(runtime.get(), ".flatpak", AT_REMOVEDIR);  // only when empty, and never a link
}

// The pid in a name PREFIX PID "-" TAIL, a pid without leading zeros; a tail of digits alone
// when `digits_after`, else of anything but a dash.
std::optional<long> pid_in_name(std::string_view name, std::string_view prefix,
                                bool digits_after) noexcept {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(0, dash)) || name[0] == '0') {
    return std::nullopt;
  }
  const std::string_view tail = name.substr(dash + 1);
  if (digits_after ? !all_digits(tail) : tail.empty() || tail.find('-') != std::string_view::npos) {
    return std::nullopt;
  }
  long pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<long> sandbox_record_pid(std::string_view name) noexcept {
  return pid_in_name(name, "webkit-", true);
}

std::optional<long> private_runtime_folder_pid(std::string_view name) noexcept {
  return pid_in_name(name, kPrivateRuntimePrefix, false);
}

bool is_own_sandbox_record(std::string_view name, long pid) noexcept {
  return sandbox_record_pid(name) == pid;
}

void remove_own_sandbox_records(const char* runtime_folder, long pid) noexcept {
  remove_sandbox_records(runtime_folder,
                         [pid](std::string_view name) { return is_own_sandbox_record(name, pid); });
}

bool process_exists(long pid) noexcept {
  // EPERM: it runs, as another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void remove_ended_programs_sandbox_records(const char* runtime_folder,
                                           const std::function<bool(long pid)>& exists) noexcept {
  remove_sandbox_records(runtime_folder, [&exists](std::string_view name) {
    const std::optional<long> pid = sandbox_record_pid(name);
    return pid && !exists(*pid);
  });
}

void remove_ended_programs_runtime_folders(const char* parent,
                                           const std::function<bool(long pid)>& exists) noexcept {
  if (parent == nullptr) return;
  const Fd folder(open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat status = {};
  if (!folder || fstat(folder.get(), &status) != 0) return;
  remove_picked_folders(folder.get(), status.st_dev, [&exists](std::string_view name) {
    const std::optional<long> pid = private_runtime_folder_pid(name);
    return pid && !exists(*pid);
  });
}

void remove_folder_tree(const char* path) noexcept {
  if (path == nullptr) return;
  const Fd folder(open(path, kFolderFlags));
  struct stat status = {};
  if (!folder || fstat(folder.get(), &status) != 0) return;
  remove_contents(folder.get(), status.st_dev, 0);
  rmdir(path);
}

}  // namespace numora
