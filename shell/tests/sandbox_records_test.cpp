#include "sandbox_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  const std::vector<Case> cases = {
      {"webkit-123-4", true},
      {"webkit-123-11", true},
      {"webkit-1234-4", false},
      {"webkit-12-4", false},
      {"webkit-123-", false},
      {"webkit-123-4a", false},
      {"webkit-123", false},
      {"xwebkit-123-4", false},
      {"webkit-123-4/..", false},
      {"flatpak-123-4", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_own_sandbox_record(c.name, 123), c.own) << c.name;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(SandboxRecords, RemovesOnlyTheProgramsOwn) {
  const fs::path root = fs::temp_directory_path() / ("numora-records-" + std::to_string(getpid()));
  const fs::path folder = root / ".flatpak";
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "keep") << "x";
  for (const char* name : {"webkit-77-4", "webkit-77-11", "webkit-770-4", "webkit-8-4"}) {
    fs::create_directories(folder / name);
    std::ofstream(folder / name / "bwrapinfo.json") << "{}";
  }
  fs::create_directory_symlink(elsewhere,
                               folder / "webkit-77-12");  // the link goes, not its target

  remove_own_sandbox_records(folder, 77);
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"webkit-770-4", "webkit-8-4"}));
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));

  remove_own_sandbox_records(folder, 770);
  remove_own_sandbox_records(folder, 8);
  EXPECT_FALSE(fs::exists(folder)) << "the folder goes once it is empty";
  remove_own_sandbox_records(folder, 8);  // a folder that is not there is no error
  fs::remove_all(root);
}

}  // namespace
}  // namespace numora
