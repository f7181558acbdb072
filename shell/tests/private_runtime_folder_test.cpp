/*
 * Runs PrivateRuntimeFolder against real folders under /tmp and the real process environment. A
 * typical test makes Places, sets XDG_RUNTIME_DIR through a ScopedVariable, constructs the folder
 * and then looks at its path, the environment and the files on disk. The order of declaration
 * matters: the folder is destroyed before the variable is put back, and Places removes the tree
 * last. Because the environment belongs to the whole process, these tests cannot run at the same
 * time in threads of one process.
 */
#include "linux/private_runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "linux/runtime_folder.h"
#include "linux/sandbox_records.h"
#include "test_children.h"

namespace numora {
namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset, for nullptr) for a test, and as it was again after.
class ScopedVariable {
 public:
  // Keeps the name as a bare pointer, so it must outlive the object; the callers pass literals.
  // The old value is copied before setenv, which may invalidate the pointer getenv gave.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* was = getenv(name)) was_ = was;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    // A variable that was unset is unset again, not left as an empty string, which getenv would
    // report as set.
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// The places of one test: a session folder that serves, one others can enter, the temporary
// folder and the short one. Short paths, so that a folder of its own has room in them.
class Places {
 public:
  // The pid in the name keeps test processes running side by side apart. A pid can come round
  // again, so whatever an earlier run left under the same name is removed first.
  Places() : root_("/tmp/numora-prf-" + std::to_string(getpid())) {
    fs::remove_all(root_);
    for (const char* folder : {"session", "shared", "temporary", "short"}) {
      fs::create_directories(root_ / folder);
      // The mode is set explicitly because create_directories leaves it to the umask, and the
      // tests depend on who can enter each folder.
      chmod((root_ / folder).c_str(), 0700);
    }
    // Open to others, this is the folder that makes the session's one unfit in the tests below.
    chmod((root_ / "shared").c_str(), 0755);
  }
  Places(const Places&) = delete;
  Places& operator=(const Places&) = delete;
  ~Places() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the test program.
    fs::remove_all(root_, ignored);
  }
  std::string operator()(const std::string& name) const { return (root_ / name).string(); }
  // The names in `folder`, with a link's target after " -> ".
  std::vector<std::string> names_in(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) {
      std::string name = entry.path().filename().string();
      // The link itself is examined, not what it points to, so a link whose target does not exist
      // is still listed.
      if (entry.is_symlink()) name += " -> " + fs::read_symlink(entry.path()).string();
      names.push_back(name);
    }
    // A directory iterator gives no fixed order, so the names are sorted to compare with a written
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path root_;
};

// A pid that no process has: a child's, once it is reaped.
long ended_pid() {
  const pid_t child = fork();
  // Leaves without running exit handlers or flushing the streams copied from the test process,
  // which could otherwise print buffered output twice.
  if (child == 0) std::_Exit(0);
  // Until it is waited for, an ended child remains as a zombie and its pid still counts as taken.
  waitpid(child, nullptr, 0);
  return child;
}

TEST(PrivateRuntimeFolder, IsNotMadeWhereTheSessionsFolderServes) {
  const Places places;
  const ScopedVariable session("XDG_RUNTIME_DIR", places("session").c_str());
  {
    const PrivateRuntimeFolder folder(places("temporary"), places("short"));
    EXPECT_FALSE(folder.is_own());
    EXPECT_EQ(places("session"), folder.path());
    EXPECT_FALSE(folder.session_folder_problem());
    EXPECT_STREQ(places("session").c_str(), getenv("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(places.names_in("temporary").empty());
    // Put in while the folder object lives, so that the check after the block shows its destructor
    // left the session's folder and contents alone.
    std::ofstream(places("session") + "/bus") << "x";
  }
  EXPECT_EQ(std::vector<std::string>{"bus"}, places.names_in("session")) << "the session's stays";
}

TEST(PrivateRuntimeFolder, IsMadeForThisUserAloneWhereTheSessionsCannotServeAndGoesWhole) {
  const Places places;
  struct Case {
    std::optional<std::string> session;  // nothing: unset
    std::string problem;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "the runtime folder XDG_RUNTIME_DIR cannot serve: it is not set"},
      {places("missing"), "the runtime folder XDG_RUNTIME_DIR (" + places("missing") +
                              ") cannot serve: it does not exist"},
      {places("shared"), "the runtime folder XDG_RUNTIME_DIR (" + places("shared") +
                             ") cannot serve: others can enter it"},
  };
  for (const Case& c : cases) {
    const std::string what = c.session.value_or("unset");
    const ScopedVariable session("XDG_RUNTIME_DIR", c.session ? c.session->c_str() : nullptr);
    std::string made;
    {
      const PrivateRuntimeFolder folder(places("temporary"), places("short"));
      made = folder.path();
      EXPECT_TRUE(folder.is_own()) << what;
      // A missing problem becomes an empty text here, so it shows up as a mismatch and not as an
      // access to an empty optional.
      EXPECT_EQ(c.problem, folder.session_folder_problem().value_or("")) << what;
      EXPECT_EQ(places("temporary"), fs::path(made).parent_path().string()) << what;
      EXPECT_EQ(private_runtime_folder_pid(fs::path(made).filename().string()), getpid()) << what;
      EXPECT_STREQ(made.c_str(), getenv("XDG_RUNTIME_DIR")) << what;
      struct stat status = {};
      // lstat does not follow links, so a link to a suitable folder would fail the directory
      // check.
      ASSERT_EQ(0, lstat(made.c_str(), &status)) << what;
      EXPECT_TRUE(S_ISDIR(status.st_mode)) << what;
      // The mask also takes in the set-user, set-group and sticky bits, so the mode has to be
      // exactly 0700.
      EXPECT_EQ(0700u, status.st_mode & 07777) << what;
      EXPECT_EQ(geteuid(), status.st_uid) << what;
      // Nested folders and a file make sure the removal is recursive; removing just an empty
      // folder would fail on these.
      fs::create_directories(made + "/.flatpak/webkit-1-1");
      std::ofstream(made + "/dconf") << "x";
    }
    // symlink_status is used so that even a dangling link left at the path would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(made))) << what << ": the folder goes whole";
  }
}

TEST(PrivateRuntimeFolder, GoesToTheShortFolderWhereTheTemporaryOneLeavesTheSocketsNoRoom) {
  const Places places;
  const ScopedVariable session("XDG_RUNTIME_DIR", nullptr);
  // With a five-digit pid this path has 92 characters. A name such as numora-runtime-12345-aB3xYz
  // below it brings that to 120, more than the 108 bytes a Linux socket address has for a path.
  // The same name in the short folder comes to 55.
  const std::string long_folder = places("temporary/" + std::string(60, 'x'));
  fs::create_directories(long_folder);
  const PrivateRuntimeFolder folder(long_folder, places("short"));
  EXPECT_EQ(places("short"), fs::path(folder.path()).parent_path().string());
  EXPECT_LE(folder.path().size(), kLongestRuntimeFolder);
}

TEST(PrivateRuntimeFolder, ThatCannotBeMadeSaysWhyAndWhere) {
  const Places places;
  const ScopedVariable session("XDG_RUNTIME_DIR", places("shared").c_str());
  try {
    // Both candidate parents are missing, so construction must throw. The expected text holds the
    // reason the session's folder was refused as well as the system's error for the failed
    // creation.
    const PrivateRuntimeFolder folder(places("missing"), places("missing"));
    ADD_FAILURE() << "made " << folder.path();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ("the runtime folder XDG_RUNTIME_DIR (" + places("shared") +
                  ") cannot serve: others can enter it, and no folder of its own can be made in " +
                  places("missing") + " (No such file or directory)",
              e.what());
  }
}

// The session's folder is the shared one, so a folder of its own is made in each case. Nothing
// named wayland-1 exists in it, so the link is expected even where its target is absent.
TEST(PrivateRuntimeFolder, ReachesTheSessionsWaylandDisplayThroughALink) {
  const Places places;
  struct Case {
    const char* what;
    bool session_set;
    const char* display;
    std::vector<std::string> in_folder;  // with `S` for the session's folder
    std::string display_after;           // the same
  };
  const std::vector<Case> cases = {
      {"a display named in the session's folder",
       true,
       "wayland-1",
       {"wayland-1 -> S/wayland-1"},
       "wayland-1"},
      {"a display at its own path", true, "/run/wayland-1", {}, "/run/wayland-1"},
      {"no session's folder to name it in", false, "wayland-1", {}, "wayland-1"},
      {"no display", true, nullptr, {}, ""},
  };
  const auto with_session = [&](std::string text) {
    if (const std::size_t at = text.find("S/"); at != std::string::npos) {
      // Only the S is replaced and the slash kept: "wayland-1 -> S/wayland-1" ends in the shared
      // folder's full path and "/wayland-1". Texts without "S/", such as "/run/wayland-1", come
      // back unchanged.
      text.replace(at, 1, places("shared"));
    }
    return text;
  };
  for (const Case& c : cases) {
    const ScopedVariable session("XDG_RUNTIME_DIR",
                                 c.session_set ? places("shared").c_str() : nullptr);
    const ScopedVariable display("WAYLAND_DISPLAY", c.display);
    const PrivateRuntimeFolder folder(places("temporary"), places("short"));
    // names_in takes a name below the root, so the absolute path is cut down to something like
    // "temporary/" and the folder's own name.
    const std::string own = fs::path(folder.path()).lexically_relative(places("")).string();
    std::vector<std::string> expected;
    for (const std::string& entry : c.in_folder) expected.push_back(with_session(entry));
    EXPECT_EQ(expected, places.names_in(own)) << c.what;
    const char* display_after = getenv("WAYLAND_DISPLAY");
    // An unset variable is compared as an empty text, which is what the case without a display
    // expects.
    EXPECT_EQ(with_session(c.display_after), display_after ? display_after : "") << c.what;
  }
}

TEST(PrivateRuntimeFolder, FirstRemovesWhatEndedProgramsLeftOfTheirsInBothPlaces) {
  const Places places;
  const long ended = ended_pid();
  const std::string left = "numora-runtime-" + std::to_string(ended) + "-aB3xYz";
  const std::string running = "numora-runtime-1-Qw12er";  // pid 1 always runs
  for (const char* parent : {"temporary", "short"}) {
    // The leftover has contents, so removing it takes more than deleting an empty folder.
    fs::create_directories(places(parent) + "/" + left + "/.flatpak/webkit-1-1");
    fs::create_directories(places(parent) + "/" + running);
  }
  // The session's folder serves here, so no new folder is made, yet the leftovers must still go.
  // That is also why just the running program's folder is expected in each place.
  const ScopedVariable session("XDG_RUNTIME_DIR", places("session").c_str());
  const PrivateRuntimeFolder folder(places("temporary"), places("short"));
  EXPECT_EQ(std::vector<std::string>{running}, places.names_in("temporary"));
  EXPECT_EQ(std::vector<std::string>{running}, places.names_in("short"));
}

TEST(PrivateRuntimeFolder, OfItsOwnEndsTheProgramsChildProcessesBeforeItGoes) {
  const Places places;
  struct Case {
    const char* session;
    bool ended;
  };
  const std::vector<Case> cases = {{nullptr, true}, {"session", false}};
  for (const Case& c : cases) {
    // The temporary string behind c_str() lives until the end of this declaration, which is long
    // enough because the constructor hands the value to setenv, which copies it.
    const ScopedVariable session("XDG_RUNTIME_DIR",
                                 c.session ? places(c.session).c_str() : nullptr);
    testing::Children children;
    const pid_t child = children.start();
    ASSERT_GT(child, 0);
    std::optional<PrivateRuntimeFolder> folder;
    folder.emplace(places("temporary"), places("short"));
    // The optional lets the folder be destroyed at this exact point, while the child can still be
    // examined.
    folder.reset();
    // ECHILD means the child has been both ended and waited for. A child still running gives 0,
    // and one ended but not yet reaped gives its pid, so neither counts; WNOHANG keeps a running
    // child from blocking the test.
    const bool reaped = waitpid(child, nullptr, WNOHANG) < 0 && errno == ECHILD;
    EXPECT_EQ(c.ended, reaped) << (c.session ? "the session's folder" : "a folder of its own");
  }
}

}  // namespace
}  // namespace numora
