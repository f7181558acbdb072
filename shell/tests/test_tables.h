// Resource tables made for tests: real Brotli streams of given contents.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resource_table.h"

namespace numora::testing {

struct OwnedTable {
  std::vector<std::string> keys;
  std::vector<std::string> streams;
  std::vector<ResourceEntry> entries;
  ResourceTable table() const { return entries; }
};

std::string brotli(const std::string& content);

// Entries must be given sorted by key; a stream may be given raw with `raw_streams`.
OwnedTable make_table(const std::vector<std::pair<std::string, std::string>>& contents,
                      bool raw_streams = false);

}  // namespace numora::testing
