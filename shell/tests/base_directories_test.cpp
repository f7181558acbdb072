/*
 * Checks which XDG base directory values are kept and which are taken out of the environment. One
 * test puts single values to usable_base_directory, most of them paths in a temporary tree that it
 * builds and removes. The other sets real variables, calls drop_unusable_base_directories and
 * reads them back, so it leaves this process's environment changed.
 */
#include "linux/base_directories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace numora {
namespace {

namespace fs = std::filesystem;

TEST(BaseDirectories, ServeWhenUnsetOrAnAbsolutePathToAFolderOrToNothingYet) {
  const fs::path root =
      fs::temp_directory_path() / ("numora-base-directories-test-" + std::to_string(getpid()));
  // A run that broke off may have left a tree under the same pid.
  fs::remove_all(root);
  fs::create_directories(root / "folder");
  std::ofstream(root / "file") << "x";
  fs::create_directory_symlink(root / "folder", root / "link");
  struct Case {
    std::string value;
    bool usable;
  };
  // For a path that does not exist yet, what counts is what stands above it: "missing/deeper"
  // could still be created under the root folder, while "file/below" never can, since "file" is a
  // regular file.
  const std::vector<Case> cases = {
      {"", true},
      {(root / "folder").string(), true},
      {(root / "link").string(), true},  // a link to a folder is the folder
      {(root / "missing").string(), true},
      {(root / "missing/deeper").string(), true},
      {"relative/cache", false},
      {"/dev/null", false},
      {(root / "file").string(), false},
      {(root / "file/below").string(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.usable, usable_base_directory(c.value.c_str())) << c.value;
  EXPECT_TRUE(usable_base_directory(nullptr));
  fs::remove_all(root);
}

TEST(BaseDirectories, OnlyTheUnusableAreTakenOut) {
  setenv("XDG_CONFIG_HOME", "/dev/null", 1);
  setenv("XDG_CACHE_HOME", "relative", 1);
  setenv("XDG_DATA_HOME", "/", 1);
  unsetenv("XDG_STATE_HOME");
  // Comparing whole vectors fixes the order too: config before cache. The unset XDG_STATE_HOME is
  // not reported.
  EXPECT_EQ((std::vector<std::string>{"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}),
            drop_unusable_base_directories());
  EXPECT_EQ(nullptr, getenv("XDG_CONFIG_HOME"));
  EXPECT_EQ(nullptr, getenv("XDG_CACHE_HOME"));
  EXPECT_STREQ("/", getenv("XDG_DATA_HOME"));
}

}  // namespace
}  // namespace numora
