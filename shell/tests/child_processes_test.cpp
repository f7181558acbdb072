/*
 * Checks how the children of a process are found through /proc, then ended and reaped. The tests
 * build on each other: first the parent pid is read from single stat lines, then a made-up tree is
 * scanned, and last real children are started and ended. Those last tests compare against all
 * children of this process, so none may be left over from elsewhere.
 */
#include "linux/child_processes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_children.h"

namespace numora {
namespace {

namespace fs = std::filesystem;

TEST(ChildProcesses, TheParentIsReadAfterTheWholeCommandName) {
  struct Case {
    const char* stat;
    std::optional<pid_t> parent;
  };
  // The command name may itself hold spaces and parentheses, so the fields are counted from the
  // last ")". In "7 (a) S 1) S 12 7" the name is "a) S 1" and the parent 12, not 1. After it come
  // one space, the state, one space and the number, which must end at white space or the end of
  // the text: "3x" is refused.
  const std::vector<Case> cases = {
      {"123 (bash) S 45 123 123 0 -1 4194560", 45},
      {"7 (Web Content) R 9 7", 9},
      {"7 (a) S 1) S 12 7", 12},  // a name that holds ") S 1"
      {"7 (()) S 12 7", 12},
      {"1 (init) S 0 1", 0},
      {"8 (x) Z 3", 3},
      {"8 (x) S 3\n", 3},
      {"8 (x) S 3x 1", std::nullopt},
      {"8 (x) S", std::nullopt},
      {"8 (x) S  3 1", std::nullopt},
      {"8 (x)S 3 1", std::nullopt},
      {"8 x S 3 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parent, parent_in_stat(c.stat)) << c.stat;
}

// A tree laid out as /proc is, from "PID" and its stat line; a stat of nullptr makes the folder
// alone.
class ProcTree {
 public:
  ProcTree() : root_(fs::temp_directory_path() / ("numora-proc-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // A copy would remove the same tree a second time, while the first is still in use.
  ProcTree(const ProcTree&) = delete;
  ProcTree& operator=(const ProcTree&) = delete;
  ~ProcTree() {
    // The overload with an error code reports failure without throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void add(const std::string& name, const char* stat) const {
    // Creates every level of `name`, so "105/stat" makes a folder where the stat file is expected.
    fs::create_directories(root_ / name);
    if (stat != nullptr) std::ofstream(root_ / name / "stat") << stat;
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

// Folders are listed in no fixed order, so results with several pids are sorted before comparing.
std::vector<pid_t> sorted(std::vector<pid_t> pids) {
  std::sort(pids.begin(), pids.end());
  return pids;
}

TEST(ChildProcesses, AreThoseWhoseStatNamesTheParent) {
  const ProcTree proc;
  proc.add("100", "100 (a) S 42 100");
  proc.add("101", "101 (b) S 43 101");
  // Parent 420 only begins with 42, so the whole number has to match.
  proc.add("102", "102 (c) S 420 102");
  proc.add("103", "103 (d) S 42) S 7 103");  // named "d) S 42", a child of 7
  proc.add("104", nullptr);                  // ended while the folder was read
  proc.add("105/stat", nullptr);             // a stat that cannot be read
  proc.add("2000", "2000 (x y) R 42 1");
  proc.add("self", "100 (a) S 42 100");  // not a pid: the same process again
  proc.add("sys", "5 (e) S 42 5");
  proc.add("300x", "300 (f) S 42 300");
  // Entries 104 and 105 yield no parent and are passed over without ending the scan. "self" and
  // "300x" name 42 as parent but are not plain numbers.
  EXPECT_EQ((std::vector<pid_t>{100, 2000}), sorted(child_processes(42, proc.path().c_str())));
  EXPECT_EQ((std::vector<pid_t>{103}), child_processes(7, proc.path().c_str()));
  EXPECT_TRUE(child_processes(42, "/nonexistent/proc").empty());
}

// With WNOHANG, waitpid gives 0 for a running child and the pid for one that has ended but was not
// yet waited for; ECHILD comes only once it has been collected. Asking about an uncollected child
// thus reaps it and returns false.
bool reaped(pid_t child) { return waitpid(child, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST(ChildProcesses, OfThisProgramAreFoundEndedAndReaped) {
  testing::Children children;
  const pid_t first = children.start();
  const pid_t second = children.start();
  // A failed start must stop the test here: waitpid takes -1 to mean any child.
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(sorted({first, second}), sorted(child_processes(getpid())));
  EXPECT_TRUE(end_child_processes(std::chrono::seconds(10)).empty());
  EXPECT_TRUE(reaped(first));
  EXPECT_TRUE(reaped(second));
  EXPECT_TRUE(child_processes(getpid()).empty());
}

TEST(ChildProcesses, ThatDoNotEndAreSaidToRunStill) {
  testing::Children children;
  const pid_t stubborn = children.start(true);
  const pid_t willing = children.start();
  ASSERT_GT(stubborn, 0);
  ASSERT_GT(willing, 0);
  // The result lists only those still running when the time is up; the willing child is reaped all
  // the same.
  EXPECT_EQ(std::vector<pid_t>{stubborn}, end_child_processes(std::chrono::seconds(2)));
  EXPECT_TRUE(reaped(willing));
  EXPECT_FALSE(reaped(stubborn));
}

}  // namespace
}  // namespace numora
