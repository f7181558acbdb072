/*
 * Checks that SandboxRecordsRemoval works in two steps: making it removes the records of ended
 * processes, and destroying it removes those of this process. Both steps run once with
 * XDG_RUNTIME_DIR set and once with it unset. The scopes give the order: the variable is set
 * before the folder is made, and the removal ends while the folder still exists, so its records
 * can be listed afterwards.
 */
#include "linux/sandbox_cleanup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace numora {
namespace {

namespace fs = std::filesystem;

// The records in `runtime_folder`'s .flatpak, by name.
std::vector<std::string> records_in(const std::string& runtime_folder) {
  std::vector<std::string> names;
  std::error_code none;
  // Passing an error code makes a missing .flatpak read as an empty list instead of throwing.
  for (const auto& entry : fs::directory_iterator(runtime_folder + "/.flatpak", none)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string record_of(long pid) { return "webkit-" + std::to_string(pid) + "-1"; }

// A pid that no process has: a child's, once it is reaped.
long ended_pid() {
  const pid_t child = fork();
  // _Exit skips the exit handlers and buffered output that the child copied from the test program.
  if (child == 0) std::_Exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Sets XDG_RUNTIME_DIR for a test, and puts back what was there after it.
class RuntimeVariable {
 public:
  explicit RuntimeVariable(const char* value) {
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* was = getenv("XDG_RUNTIME_DIR")) was_ = was;
    if (value != nullptr) {
      setenv("XDG_RUNTIME_DIR", value, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  RuntimeVariable(const RuntimeVariable&) = delete;
  RuntimeVariable& operator=(const RuntimeVariable&) = delete;
  ~RuntimeVariable() {
    if (was_) {
      setenv("XDG_RUNTIME_DIR", was_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  // Empty when the variable was unset, which differs from set to an empty text.
  std::optional<std::string> was_;
};

TEST(SandboxRecordsRemoval, TakesThoseOfEndedProgramsAtStartAndTheProgramsOwnAtItsEnd) {
  const fs::path root = "/tmp/numora-cleanup-" + std::to_string(getpid());
  fs::remove_all(root);
  fs::create_directories(root / "session");
  fs::create_directories(root / "temporary");
  chmod((root / "session").c_str(), 0700);
  const long own = getpid();
  const long ended = ended_pid();
  const long running = 1;  // always runs
  struct Case {
    const char* what;
    const char* session;  // nullptr: unset, so that the program makes a folder of its own
  };
  const std::vector<Case> cases = {{"the session's folder", "session"},
                                   {"a folder of its own", nullptr}};
  for (const Case& c : cases) {
    const std::string session = c.session ? (root / c.session).string() : "";
    const RuntimeVariable variable(c.session ? session.c_str() : nullptr);
    const PrivateRuntimeFolder folder((root / "temporary").string(), (root / "temporary").string());
    const std::string records = folder.path() + "/.flatpak/";
    for (const long pid : {own, ended, running}) fs::create_directories(records + record_of(pid));
    std::vector<std::string> at_start = {record_of(own), record_of(running)};
    std::vector<std::string> at_end = {record_of(running)};
    // Sorted as text, like records_in: with pid 1234, "webkit-1-1" comes before "webkit-1234-1",
    // since a dash sorts before digits.
    std::sort(at_start.begin(), at_start.end());
    {
      const SandboxRecordsRemoval removal(folder);
      EXPECT_EQ(at_start, records_in(folder.path())) << c.what << ": once it is made";
    }
    EXPECT_EQ(at_end, records_in(folder.path())) << c.what << ": once it is gone";
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace numora
