/*
 * Puts a series of tests to the path, and the first that fails supplies the reason; it changes
 * nothing on disk.
 */
#include "linux/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace numora {

std::optional<std::string> runtime_folder_problem(const char* path) {
  if (path == nullptr || *path == '\0') return "it is not set";
  // The limit is 75 bytes, so 76 are refused before the file system is asked.
  if (const std::size_t length = std::string_view(path).size(); length > kLongestRuntimeFolder) {
    return "its path is too long for the sockets that go into it (" + std::to_string(length) +
           " bytes, at most " + std::to_string(kLongestRuntimeFolder) + ")";
  }
  struct stat status = {};
  // stat would follow a link, and the link test below could then never hold.
  if (lstat(path, &status) != 0) {
    if (errno == ENOENT) return "it does not exist";
    return std::string("it cannot be looked at: ") + strerror(errno);
  }
  if (S_ISLNK(status.st_mode)) return "it is a link";
  if (!S_ISDIR(status.st_mode)) return "it is not a folder";
  if (status.st_uid != geteuid()) {
    return "it belongs to user " + std::to_string(status.st_uid) + ", not to this one";
  }
  // Only the execute bits count: mode 0755 is refused, while 0744 passes.
  if ((status.st_mode & (S_IXGRP | S_IXOTH)) != 0) return "others can enter it";
  // By the owner's bits: root's access() would say yes to any folder.
  if ((status.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
    return "this user cannot write to it";
  }
  return std::nullopt;
}

}  // namespace numora
