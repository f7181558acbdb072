/*
 * Checks which entries the removal functions delete from a runtime folder and which they leave.
 * The two name checks are tested on plain strings first. Most removal tests then share one
 * pattern: Tree makes the entries of `before` on disk, one function runs on its runtime folder,
 * and the full listing is compared with `after`, so an entry deleted, kept or made by mistake
 * shows up. Where a removal might crash, or has to run without root's rights, it runs in a child
 * process and the parent looks at the tree afterwards.
 */
#include "linux/sandbox_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace numora {
namespace {

namespace fs = std::filesystem;

TEST(SandboxRecords, AreTheProgramsOwnByName) {
  struct Case {
    const char* name;
    bool own;  // for pid 123
  };
  // The whole name has to match: "webkit-", the pid, a dash and at least one digit, with nothing
  // after it. "webkit-1234-4" fails for pid 123 because a 4 stands where the dash should, and
  // "webkit-123-4/.." fails on its tail, so a name that leads to another folder is not taken for a
  // record.
  const std::vector<Case> cases = {
      {"webkit-123-4", true},
      {"webkit-123-11", true},
      {"webkit-1234-4", false},
      {"webkit-12-4", false},
      {"webkit-0123-4", false},
      {"webkit-123-", false},
      {"webkit-123-4a", false},
      {"webkit-123--4", false},
      {"webkit-123", false},
      {"xwebkit-123-4", false},
      {"webkit-123-4/..", false},
      {"flatpak-123-4", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_own_sandbox_record(c.name, 123), c.own) << c.name;
}

TEST(SandboxRecords, NameTheirProgramsPidInOneFormOnly) {
  struct Case {
    const char* name;
    std::optional<long> pid;
  };
  // 2147483647 is the largest 32-bit signed number and still counts as a pid; one more gives
  // nothing, and so do twenty digits, which would overflow a 64-bit long. A sign or a space before
  // the digits is refused too, although strtol would accept both. Zero is refused as well; to
  // kill() it means the caller's own process group and not one process.
  const std::vector<Case> cases = {
      {"webkit-123-4", 123},
      {"webkit-1-0", 1},
      {"webkit-4194304-17", 4194304},
      {"webkit-2147483647-1", 2147483647},
      {"webkit-2147483648-1", std::nullopt},
      {"webkit-99999999999999999999-1", std::nullopt},
      {"webkit-0-1", std::nullopt},
      {"webkit-0123-4", std::nullopt},
      {"webkit--4", std::nullopt},
      {"webkit-+12-4", std::nullopt},
      {"webkit- 12-4", std::nullopt},
      {"webkit-12-", std::nullopt},
      {"webkit-12", std::nullopt},
      {"webkit-12-4-5", std::nullopt},
      {"webkit-12-4 ", std::nullopt},
      {"WebKit-12-4", std::nullopt},
      {"webkit-", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sandbox_record_pid(c.name), c.pid) << c.name;
}

// A folder of its own for each case, holding the runtime folder and what lies outside it.
class Tree {
 public:
  // The path depends on the pid alone, so a process can have one Tree at a time: a second would
  // wipe the first. The loops below keep to this by making the Tree inside the loop body, where it
  // is gone before the next case starts.
  Tree() : root_(fs::temp_directory_path() / ("numora-records-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "runtime");
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() {
    std::error_code ignored;
    // A folder with mode 0 gets its rights back when the iterator reaches it, before the iterator
    // steps into it, so what it holds can be removed as well. Links are skipped because
    // fs::permissions would change their targets. Errors are ignored so that nothing is thrown
    // from the destructor.
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  // Each entry: "folder/", "file", or "link -> target"; paths relative to the tree's root.
  void add(const std::vector<std::string>& entries) const {
    for (const std::string& entry : entries) {
      const auto arrow = entry.find(" -> ");
      if (arrow != std::string::npos) {
        const fs::path link = root_ / entry.substr(0, arrow);
        fs::create_directories(link.parent_path());
        // The 4 is the length of " -> ". The target is stored as written and is resolved from the
        // link's own folder: "runtime/.flatpak -> ../elsewhere" leads to "elsewhere" in the root.
        // It need not exist, so a dangling link can be made too.
        fs::create_symlink(entry.substr(arrow + 4), link);
      } else if (entry.ends_with('/')) {
        fs::create_directories(root_ / entry);
      } else {
        fs::create_directories((root_ / entry).parent_path());
        std::ofstream(root_ / entry) << "x";
      }
    }
  }

  // Everything in the tree, written as `add` takes it; links are listed, never followed.
  std::set<std::string> entries() const {
    std::set<std::string> found;
    // The root itself is not listed, so a tree with nothing in it gives an empty set. This
    // iterator throws on a folder it cannot open; a test that takes rights away has to give them
    // back before it calls this.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string name = entry.path().lexically_relative(root_).string();
      // The link check comes first because is_directory follows links and would list a link to a
      // folder as a folder.
      if (entry.is_symlink()) {
        found.insert(name + " -> " + fs::read_symlink(entry.path()).string());
      } else {
        found.insert(entry.is_directory() ? name + "/" : name);
      }
    }
    return found;
  }

  std::string runtime() const { return (root_ / "runtime").string(); }
  fs::path path(const std::string& name) const { return root_ / name; }

 private:
  fs::path root_;
};

TEST(SandboxRecords, RemovesOnlyTheProgramsOwnAndFollowsNoLink) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::set<std::string> after;  // with "runtime/" itself, which always stays
  };
  // The program's pid is 77. Records of 770 and 7 stand beside its own, so comparing just the
  // start of the number would fail the first case. Where .flatpak is a link, its target holds a
  // name that would match, such as "webkit-77-1", so following the link would show as a missing
  // entry. `after` also lists the parent folders that `add` makes without their being named in
  // `before`.
  const std::vector<Case> cases = {
      {"the program's own go, with what they hold; those of other programs stay",
       {"runtime/.flatpak/webkit-77-4/bwrapinfo.json", "runtime/.flatpak/webkit-77-11/a/b/c",
        "runtime/.flatpak/webkit-770-4/bwrapinfo.json", "runtime/.flatpak/webkit-7-4/",
        "runtime/.flatpak/other"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-770-4/",
        "runtime/.flatpak/webkit-770-4/bwrapinfo.json", "runtime/.flatpak/webkit-7-4/",
        "runtime/.flatpak/other"}},
      {".flatpak goes once it is empty",
       {"runtime/.flatpak/webkit-77-4/bwrapinfo.json", "runtime/.flatpak/webkit-77-5/"},
       {"runtime/"}},
      {"no .flatpak is no error", {}, {"runtime/"}},
      {"a .flatpak that is a link stays, and so does all behind it",
       {"elsewhere/webkit-77-1/bwrapinfo.json", "elsewhere/other",
        "runtime/.flatpak -> ../elsewhere"},
       {"runtime/", "runtime/.flatpak -> ../elsewhere", "elsewhere/", "elsewhere/webkit-77-1/",
        "elsewhere/webkit-77-1/bwrapinfo.json", "elsewhere/other"}},
      {"a .flatpak that is a link to an empty folder stays",
       {"elsewhere/", "runtime/.flatpak -> ../elsewhere"},
       {"runtime/", "runtime/.flatpak -> ../elsewhere", "elsewhere/"}},
      {"a .flatpak that is a file stays", {"runtime/.flatpak"}, {"runtime/", "runtime/.flatpak"}},
      {"a record that is a link stays, and so does its target",
       {"elsewhere/precious", "runtime/.flatpak/webkit-77-4 -> ../../elsewhere"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-4 -> ../../elsewhere",
        "elsewhere/", "elsewhere/precious"}},
      {"a record that is a file stays",
       {"runtime/.flatpak/webkit-77-4"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-4"}},
      {"links inside a record go as links; their targets stay",
       {"elsewhere/folder/precious", "elsewhere/file",
        "runtime/.flatpak/webkit-77-4/to-folder -> ../../../elsewhere/folder",
        "runtime/.flatpak/webkit-77-4/deeper/to-file -> ../../../../elsewhere/file",
        "runtime/.flatpak/webkit-77-4/to-nothing -> ../../../nothing"},
       {"runtime/", "elsewhere/", "elsewhere/folder/", "elsewhere/folder/precious",
        "elsewhere/file"}},
      {"a .flatpak swapped for a link while running: the moved folder and the target stay",
       {"runtime/moved/webkit-77-4/bwrapinfo.json", "elsewhere/webkit-77-4/precious",
        "runtime/.flatpak -> ../elsewhere"},
       {"runtime/", "runtime/moved/", "runtime/moved/webkit-77-4/",
        "runtime/moved/webkit-77-4/bwrapinfo.json", "runtime/.flatpak -> ../elsewhere",
        "elsewhere/", "elsewhere/webkit-77-4/", "elsewhere/webkit-77-4/precious"}},
  };
  for (const Case& c : cases) {
    const Tree tree;
    tree.add(c.before);
    remove_own_sandbox_records(tree.runtime().c_str(), 77);
    EXPECT_EQ(tree.entries(), c.after) << c.what;
  }
}

// A record goes when its name yields a pid and the callback says that this pid does not run. A
// name that yields none stays, whatever number it seems to hold: "webkit-078-1" stays although 78
// has ended, while "webkit-78-2" beside it goes.
TEST(SandboxRecords, ThoseOfProgramsThatNoLongerRunGoAndFollowNoLink) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::set<std::string> after;  // with "runtime/" itself, which always stays
  };
  // Programs 77 and 500 run; no other does.
  const std::vector<Case> cases = {
      {"those of ended programs go with what they hold; those of running ones stay",
       {"runtime/.flatpak/webkit-78-1/bwrapinfo.json", "runtime/.flatpak/webkit-9-3/a/b/c",
        "runtime/.flatpak/webkit-77-1/bwrapinfo.json", "runtime/.flatpak/webkit-500-2/"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-1/",
        "runtime/.flatpak/webkit-77-1/bwrapinfo.json", "runtime/.flatpak/webkit-500-2/"}},
      {"only names of exactly that form go",
       {"runtime/.flatpak/webkit-078-1/", "runtime/.flatpak/webkit-78/",
        "runtime/.flatpak/webkit-78-1.old/", "runtime/.flatpak/webkit-0-1/",
        "runtime/.flatpak/other-78-1/", "runtime/.flatpak/webkit-78-2/"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-078-1/",
        "runtime/.flatpak/webkit-78/", "runtime/.flatpak/webkit-78-1.old/",
        "runtime/.flatpak/webkit-0-1/", "runtime/.flatpak/other-78-1/"}},
      {".flatpak goes once it is empty",
       {"runtime/.flatpak/webkit-78-1/bwrapinfo.json", "runtime/.flatpak/webkit-79-1/"},
       {"runtime/"}},
      {"no .flatpak is no error", {}, {"runtime/"}},
      {"a .flatpak that is a link stays, and so does all behind it",
       {"elsewhere/webkit-78-1/bwrapinfo.json", "runtime/.flatpak -> ../elsewhere"},
       {"runtime/", "runtime/.flatpak -> ../elsewhere", "elsewhere/", "elsewhere/webkit-78-1/",
        "elsewhere/webkit-78-1/bwrapinfo.json"}},
      {"a record that is a link stays, and so does its target",
       {"elsewhere/precious", "runtime/.flatpak/webkit-78-1 -> ../../elsewhere"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-78-1 -> ../../elsewhere",
        "elsewhere/", "elsewhere/precious"}},
      {"links inside a record go as links; their targets stay",
       {"elsewhere/folder/precious",
        "runtime/.flatpak/webkit-78-1/to-folder -> ../../../elsewhere/folder"},
       {"runtime/", "elsewhere/", "elsewhere/folder/", "elsewhere/folder/precious"}},
  };
  for (const Case& c : cases) {
    const Tree tree;
    tree.add(c.before);
    // The callback decides which pids run, so the result does not depend on the processes of the
    // machine: 9, 78 and 79 count as ended even if such processes exist.
    remove_ended_programs_sandbox_records(tree.runtime().c_str(),
                                          [](long pid) { return pid == 77 || pid == 500; });
    EXPECT_EQ(tree.entries(), c.after) << c.what;
  }
}

// The form is "numora-runtime-", a pid without leading zeros, a dash and a last part that is
// neither empty nor holds a dash: "numora-runtime-78-aB3xYz" belongs to 78, while
// "numora-runtime-78-" and "numora-runtime-78-ab-cd" are left alone. The name is not enough, since
// a link or a file that bears it stays. The temporary folder around them also stays when nothing
// is left in it, unlike .flatpak in the tests above.
TEST(PrivateRuntimeFolders, OfProgramsThatNoLongerRunGoWholeAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // "runtime/" stands for the temporary folder here
    std::set<std::string> after;
  };
  // Programs 77 and 500 run; no other does.
  const std::vector<Case> cases = {
      {"an ended program's goes with all it holds; a running one's stays",
       {"runtime/numora-runtime-78-aB3xYz/.flatpak/webkit-78-1/bwrapinfo.json",
        "runtime/numora-runtime-78-aB3xYz/dconf/user", "runtime/numora-runtime-77-Qw12er/bus",
        "runtime/numora-runtime-500-zzzzzz/"},
       {"runtime/", "runtime/numora-runtime-77-Qw12er/", "runtime/numora-runtime-77-Qw12er/bus",
        "runtime/numora-runtime-500-zzzzzz/"}},
      {"only names of exactly that form go",
       {"runtime/numora-runtime-078-abcdef/", "runtime/numora-runtime-78/",
        "runtime/numora-runtime-78-/", "runtime/numora-runtime-78-ab-cd/",
        "runtime/numora-runtime-x78-abcdef/", "runtime/other-runtime-78-abcdef/",
        "runtime/numora-runtime-79-abcdef/"},
       {"runtime/", "runtime/numora-runtime-078-abcdef/", "runtime/numora-runtime-78/",
        "runtime/numora-runtime-78-/", "runtime/numora-runtime-78-ab-cd/",
        "runtime/numora-runtime-x78-abcdef/", "runtime/other-runtime-78-abcdef/"}},
      {"a link of that name stays, and so does its target; a file stays",
       {"elsewhere/precious", "runtime/numora-runtime-78-abcdef -> ../elsewhere",
        "runtime/numora-runtime-79-abcdef"},
       {"runtime/", "runtime/numora-runtime-78-abcdef -> ../elsewhere",
        "runtime/numora-runtime-79-abcdef", "elsewhere/", "elsewhere/precious"}},
      {"links inside go as links; their targets stay",
       {"elsewhere/precious", "runtime/numora-runtime-78-abcdef/wayland-0 -> ../../elsewhere"},
       {"runtime/", "elsewhere/", "elsewhere/precious"}},
  };
  for (const Case& c : cases) {
    const Tree tree;
    tree.add(c.before);
    remove_ended_programs_runtime_folders(tree.runtime().c_str(),
                                          [](long pid) { return pid == 77 || pid == 500; });
    EXPECT_EQ(tree.entries(), c.after) << c.what;
  }
}

TEST(SandboxRecords, AProcessExistsWhileItRunsWhoeverOwnsIt) {
  EXPECT_TRUE(process_exists(getpid()));
  EXPECT_TRUE(process_exists(1));  // as another user, kill() says EPERM
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave here, or it would go on running the tests as a second copy of the
  // program.
  if (child == 0) std::_Exit(0);
  EXPECT_TRUE(process_exists(child));  // until it is reaped, even once it has ended
  // Until this call the ended child is a zombie that still holds its pid. Reaping it frees the
  // number, and as Linux hands pids out in rising order, it is not normally taken again before the
  // next line.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(process_exists(child));
}

TEST(SandboxRecords, AFolderOfTheProgramsOwnGoesWholeAndNoLinkLeadsOut) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::set<std::string> after;
  };
  // Here the runtime folder itself is what goes, so the first case expects an empty set. The
  // folder has to be a real one: in the last case "runtime" is a link, and both the link and its
  // target stay.
  const std::vector<Case> cases = {
      {"the folder goes with all it holds",
       {"runtime/.flatpak/webkit-77-4/bwrapinfo.json", "runtime/dconf/user", "runtime/webkitgtk/"},
       {}},
      {"links inside go as links; their targets stay",
       {"elsewhere/precious", "runtime/to-folder -> ../elsewhere",
        "runtime/deeper/to-file -> ../../elsewhere/precious", "runtime/wayland-0 -> /nothing"},
       {"elsewhere/", "elsewhere/precious"}},
      {"a folder that is a link stays, and so does all behind it",
       {"elsewhere/precious", "runtime -> elsewhere"},
       {"runtime -> elsewhere", "elsewhere/", "elsewhere/precious"}},
  };
  for (const Case& c : cases) {
    const Tree tree;
    // Tree has made an empty "runtime", which would be in the way of the case that puts a link
    // there. The other cases make the folder again through `add`.
    fs::remove(tree.path("runtime"));
    tree.add(c.before);
    remove_folder_tree(tree.runtime().c_str());
    EXPECT_EQ(tree.entries(), c.after) << c.what;
  }
  // Nothing is compared for these two calls; it is enough that they return, for a path that does
  // not exist and for null.
  remove_folder_tree("/nonexistent/numora-runtime");
  remove_folder_tree(nullptr);
}

TEST(SandboxRecords, ARuntimeFolderThatIsNotThereIsNoError) {
  const Tree tree;
  fs::remove(tree.path("runtime"));
  // Both strings have to outlive `folders`, which keeps bare pointers into them.
  const std::string gone = tree.runtime();
  const std::string below_gone = gone + "/deeper";
  struct Folder {
    const char* what;
    const char* path;
  };
  const std::vector<Folder> folders = {
      {"a folder that is gone", gone.c_str()},
      {"a folder in one that is gone", below_gone.c_str()},
      {"no folder at all", nullptr},
  };
  struct Removal {
    const char* what;
    void (*remove)(const char* runtime_folder);
  };
  // Lambdas without captures turn into plain function pointers, which gives both functions one
  // signature. The second is called without a callback, so it uses its own way of telling which
  // programs run.
  const std::vector<Removal> removals = {
      {"the program's own", [](const char* folder) { remove_own_sandbox_records(folder, 77); }},
      {"those of ended programs",
       [](const char* folder) { remove_ended_programs_sandbox_records(folder); }},
  };
  for (const Folder& folder : folders) {
    for (const Removal& removal : removals) {
      // In a process of its own: one that crashes or throws fails here.
      EXPECT_EXIT(
          {
            removal.remove(folder.path);
            std::_Exit(0);
          },
          testing::ExitedWithCode(0), "")
          << removal.what << ", " << folder.what;
      // "runtime" was removed above, so any entry found now was made by the removal, such as a
      // folder created on the way to .flatpak.
      EXPECT_TRUE(tree.entries().empty()) << removal.what << ", " << folder.what << ": made";
    }
  }
}

// Root reads every folder whatever its mode, so as root the removal runs as nobody.
void run_as_nobody_over(const Tree& tree) {
  // Without root's rights, mode 0 already keeps the owner out, and nothing has to change.
  if (geteuid() != 0) return;
  const uid_t nobody = 65534;
  // lchown changes a link itself and not its target. The whole tree has to belong to nobody, since
  // otherwise the removal would fail on ownership and not on the modes under test.
  bool owned = lchown(tree.path("").c_str(), nobody, nobody) == 0;
  for (const auto& entry : fs::recursive_directory_iterator(tree.path(""))) {
    // lchown stands before `owned`, so it is still tried on the remaining entries after one has
    // failed.
    owned = lchown(entry.path().c_str(), nobody, nobody) == 0 && owned;
  }
  // The group goes first, because after setuid the process may no longer change it. The step
  // cannot be undone, so this function belongs in a child process. Exit code 2 makes the caller's
  // check for 0 fail, so a test without the right user does not pass unnoticed.
  if (!owned || setgid(nobody) != 0 || setuid(nobody) != 0) std::_Exit(2);
}

TEST(SandboxRecords, FoldersThatCannotBeReadStayAndTheRestGoes) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> unreadable;
    std::set<std::string> after;
  };
  // One locked folder must not stop the rest of the work. In the first case "webkit-77-1" is
  // locked and stays whole, "webkit-77-2" goes, and "webkit-77-3" loses "loose" but has to stay
  // itself, because "locked" inside it cannot be emptied.
  const std::vector<Case> cases = {
      {"an unreadable record stays, a readable one goes",
       {"runtime/.flatpak/webkit-77-1/bwrapinfo.json",
        "runtime/.flatpak/webkit-77-2/bwrapinfo.json", "runtime/.flatpak/webkit-77-3/locked/file",
        "runtime/.flatpak/webkit-77-3/loose"},
       {"runtime/.flatpak/webkit-77-1", "runtime/.flatpak/webkit-77-3/locked"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-1/",
        "runtime/.flatpak/webkit-77-1/bwrapinfo.json", "runtime/.flatpak/webkit-77-3/",
        "runtime/.flatpak/webkit-77-3/locked/", "runtime/.flatpak/webkit-77-3/locked/file"}},
      {"an unreadable .flatpak stays whole",
       {"runtime/.flatpak/webkit-77-1/bwrapinfo.json"},
       {"runtime/.flatpak"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-1/",
        "runtime/.flatpak/webkit-77-1/bwrapinfo.json"}},
      {"an unreadable runtime folder is left as it is",
       {"runtime/.flatpak/webkit-77-1/bwrapinfo.json"},
       {"runtime"},
       {"runtime/", "runtime/.flatpak/", "runtime/.flatpak/webkit-77-1/",
        "runtime/.flatpak/webkit-77-1/bwrapinfo.json"}},
  };
  for (const Case& c : cases) {
    const Tree tree;
    tree.add(c.before);
    // The rights are taken away after `add`, which could not put files into a locked folder. The
    // child process below ends with _Exit, so its copy of `tree` is not destroyed and the files
    // are still there for the parent to compare.
    for (const std::string& folder : c.unreadable) chmod(tree.path(folder).c_str(), 0);
    // In a process of its own: one that crashes or throws fails here.
    EXPECT_EXIT(
        {
          run_as_nobody_over(tree);
          remove_own_sandbox_records(tree.runtime().c_str(), 77);
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    // The rights come back before the listing, which would otherwise throw at the first locked
    // folder. Where the tests run as root, the entries now belong to nobody, but root may still
    // change their modes.
    for (const std::string& folder : c.unreadable) chmod(tree.path(folder).c_str(), 0700);
    EXPECT_EQ(tree.entries(), c.after) << c.what;
  }
}

}  // namespace
}  // namespace numora
