/*
 * Tests each variable's value with a single stat and unsets those that fail, so that later readers
 * see them as never set.
 */
#include "linux/base_directories.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace numora {

bool usable_base_directory(const char* value) {
  if (value == nullptr || *value == '\0') return true;
  if (*value != '/') return false;
  struct stat status = {};
  // Only ENOENT passes: a path below a file, such as /dev/null/x, gives ENOTDIR and is refused.
  if (stat(value, &status) != 0) return errno == ENOENT;
  return S_ISDIR(status.st_mode);
}

std::vector<std::string> drop_unusable_base_directories() {
  std::vector<std::string> dropped;
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    if (!usable_base_directory(std::getenv(name))) {
      unsetenv(name);
      dropped.emplace_back(name);
    }
  }
  return dropped;
}

}  // namespace numora
