/*
 * Finds children by reading the parent's pid from the stat file of each numeric folder, then
 * signals them and polls until they are gone or the time is up. The list to end is taken once, at
 * the start: a child started later is neither signalled nor waited for, and grandchildren are not
 * in it.
 */
#include "linux/child_processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

namespace numora {
namespace {

struct CloseDir {
  void operator()(DIR* listing) const noexcept { closedir(listing); }
};

struct CloseFile {
  void operator()(FILE* file) const noexcept { fclose(file); }
};

// The start of `path`, as far as the parent's pid and well beyond; empty when it cannot be read
// (the process has ended meanwhile).
std::string start_of(const std::string& path) {
  const std::unique_ptr<FILE, CloseFile> file(fopen(path.c_str(), "re"));
  if (!file) return {};
  char start[512];
  return std::string(start, fread(start, 1, sizeof start, file.get()));
}

bool all_digits(std::string_view text) noexcept {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<pid_t> parent_in_stat(std::string_view stat) noexcept {
  // The last ')' ends the name, whatever the name holds: "7 (a) b) S 42 1" leaves " S 42 1", and
  // dropping three characters puts 42 first.
  const std::size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string_view::npos) return std::nullopt;
  // After the name: " STATE PPID ".
  std::string_view rest = stat.substr(end_of_name + 1);
  if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
  rest.remove_prefix(3);
  pid_t parent = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  // The number must end at a space, a newline or the end of the text, so "42x" is refused rather
  // than read as 42.
  if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' ' && *end != '\n')) {
    return std::nullopt;
  }
  return parent;
}

std::vector<pid_t> child_processes(pid_t parent, const char* proc) {
  std::vector<pid_t> children;
  const std::unique_ptr<DIR, CloseDir> listing(opendir(proc));
  if (!listing) return children;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!all_digits(name)) continue;
    const std::string stat = start_of(std::string(proc) + "/" + entry->d_name + "/stat");
    pid_t pid = 0;
    // An unreadable stat file comes back empty and parses to nullopt, which equals no pid, so a
    // process that ended during the listing is skipped.
    if (parent_in_stat(stat) != parent ||
        std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc()) {
      continue;
    }
    children.push_back(pid);
  }
  return children;
}

std::vector<pid_t> end_child_processes(std::chrono::milliseconds bound) {
  std::vector<pid_t> children = child_processes(getpid());
  for (const pid_t child : children) kill(child, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // Gone: reaped here, or already by a watch of the program's own on it.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    // Tested after the reaping, so even a bound of zero gets one pass, and children that ended
    // during the last pause are not returned.
    if (children.empty() || std::chrono::steady_clock::now() >= deadline) return children;
    // Polls every 10 ms, so the wait can outlast `bound` by about one pause; a signal cutting the
    // sleep short only brings the next pass forward.
    const timespec pause{.tv_sec = 0, .tv_nsec = 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace numora
