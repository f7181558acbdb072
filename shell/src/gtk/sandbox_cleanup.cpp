#include "gtk/sandbox_cleanup.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "linux/sandbox_records.h"

namespace numora {
namespace {

// The program's own child processes: WebKit's network process, bubblewrap around its web
// processes, the bus proxies.
std::vector<pid_t> child_processes() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  const std::unique_ptr<GDir, decltype(&g_dir_close)> proc(g_dir_open("/proc", 0, nullptr),
                                                           g_dir_close);
  if (!proc) return children;
  while (const char* name = g_dir_read_name(proc.get())) {
    const std::string path = std::string("/proc/") + name + "/stat";
    gchar* raw = nullptr;
    if (!g_ascii_isdigit(name[0]) || !g_file_get_contents(path.c_str(), &raw, nullptr, nullptr)) {
      continue;
    }
    const CharPtr stat(raw);
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const char* end = strrchr(stat.get(), ')');
    int parent = 0;
    if (end != nullptr && sscanf(end + 1, " %*c %d", &parent) == 1 && parent == self) {
      children.push_back(static_cast<pid_t>(g_ascii_strtoll(name, nullptr, 10)));
    }
  }
  return children;
}

// Waits up to `bound` for `children` to end; returns those still running.
std::vector<pid_t> wait_for(std::vector<pid_t> children, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // Gone: reaped here, or already by GLib's own watch on it.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    if (children.empty() || std::chrono::steady_clock::now() >= deadline) return children;
    g_usleep(10 * 1000);
  }
}

// WebKit's helpers end only once this process has, and the network process may still write
// dconf's runtime marker then: they are ended first, and waited for.
void end_child_processes() {
  std::vector<pid_t> children = child_processes();
  for (const pid_t child : children) kill(child, SIGTERM);
  wait_for(std::move(children), std::chrono::seconds(1));
}

std::string& folder_with_records() {
  static std::string folder;
  return folder;
}

}  // namespace

void remove_ended_programs_records() noexcept {
  remove_ended_programs_sandbox_records(g_get_user_runtime_dir());
}

void remove_with_records(std::string folder) { folder_with_records() = std::move(folder); }

SandboxRecordsRemoval::~SandboxRecordsRemoval() {
  if (!folder_with_records().empty()) end_child_processes();
  remove_own_sandbox_records(g_get_user_runtime_dir(), static_cast<long>(getpid()));
  if (!folder_with_records().empty()) remove_folder_tree(folder_with_records().c_str());
}

}  // namespace numora
