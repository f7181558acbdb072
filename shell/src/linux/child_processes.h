// The program's own child processes, as /proc lists them: WebKit's network process, bubblewrap
// around its web processes, the bus proxies. They end only once the program has, and may still
// write into its runtime folder then.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace numora {

// The parent's pid in `stat`, a /proc/PID/stat line ("pid (comm) state ppid ..."), where comm
// may hold spaces and parentheses; nothing when the line does not say.
std::optional<pid_t> parent_in_stat(std::string_view stat) noexcept;

// The processes whose parent is `parent`, as `proc` (/proc, or a tree laid out as it is) has
// them.
std::vector<pid_t> child_processes(pid_t parent, const char* proc = "/proc");

// Asks this program's child processes to end (SIGTERM) and waits up to `bound` for them, reaping
// them; returns those still running then.
std::vector<pid_t> end_child_processes(std::chrono::milliseconds bound);

}  // namespace numora
