/*
 * Makes folders, a file and a link on disk and checks what runtime_folder_problem answers for
 * each: an empty optional when the folder serves, otherwise a text that says why not. A table goes
 * through the modes first. The steps after it reuse the table's "own" folder, as the link's target
 * and as the start of the long path, so they have to come later.
 */
#include "linux/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace numora {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeFolder, ServesOnlyWhenItIsARealFolderOfThisUsersOwnThatNoOneElseCanEnter) {
  const fs::path root =
      fs::temp_directory_path() / ("numora-runtime-test-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  struct Case {
    const char* name;
    mode_t mode;          // 0: not made as a folder
    const char* problem;  // the start of the answer; nullptr: it serves
  };
  const std::vector<Case> cases = {
      {"own", 0700, nullptr},
      {"own-sticky", 01700, nullptr},
      {"group-can-list", 0740, nullptr},  // listing is not entering
      {"group-can-enter", 0750, "others can enter it"},
      {"anyone-can-enter", 0755, "others can enter it"},
      {"only-others-enter", 0701, "others can enter it"},
      {"read-only", 0500, "this user cannot write to it"},
      {"cannot-enter", 0600, "this user cannot write to it"},
      {"missing", 0, "it does not exist"},
  };
  for (const Case& c : cases) {
    const fs::path folder = root / c.name;
    if (c.mode != 0) {
      fs::create_directory(folder);
      // chmod sets the mode exactly, where one given at creation would be narrowed by the umask.
      ASSERT_EQ(0, chmod(folder.c_str(), c.mode)) << c.name;
    }
    const std::optional<std::string> problem = runtime_folder_problem(folder.c_str());
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
    } else {
      EXPECT_EQ(c.problem, problem.value_or("(serves)")) << c.name;
    }
  }

  std::ofstream(root / "file") << "x";
  fs::create_directory_symlink(root / "own", root / "link");
  EXPECT_EQ("it is not a folder", runtime_folder_problem((root / "file").c_str()).value_or(""));
  EXPECT_EQ("it is a link", runtime_folder_problem((root / "link").c_str()).value_or(""));
  EXPECT_EQ("it is not set", runtime_folder_problem(nullptr).value_or(""));
  EXPECT_EQ("it is not set", runtime_folder_problem("").value_or(""));
  // A folder fine in every other way whose path leaves its sockets no room.
  fs::path deep = root / "own";
  while (deep.native().size() <= kLongestRuntimeFolder) deep /= "deeper";
  // The loop stops at the first path longer than kLongestRuntimeFolder, so the parent, 7 bytes
  // shorter, still fits and has to serve.
  fs::create_directories(deep);
  // Both folders need 0700, or the mode that the umask left could be the problem reported instead
  // of the length.
  ASSERT_EQ(0, chmod(deep.c_str(), 0700));
  ASSERT_EQ(0, chmod(deep.parent_path().c_str(), 0700));
  EXPECT_TRUE(runtime_folder_problem(deep.c_str())
                  .value_or("")
                  .starts_with("its path is too long for the sockets that go into it"));
  EXPECT_FALSE(runtime_folder_problem(deep.parent_path().c_str()));

  // Another user's folder is made only where the tests run as root.
  if (geteuid() == 0) {
    const fs::path foreign = root / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(0, chmod(foreign.c_str(), 0700));
    ASSERT_EQ(0, chown(foreign.c_str(), 65534, 65534));
    EXPECT_EQ("it belongs to user 65534, not to this one",
              runtime_folder_problem(foreign.c_str()).value_or(""));
  }
  // fs::permissions follows links, so the link is passed over.
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace numora
