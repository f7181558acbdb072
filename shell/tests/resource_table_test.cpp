/*
 * Checks the lookup of brotli-compressed files by key, first in small tables built by
 * testing::make_table(), then in the table embedded in the program. A lookup gives the
 * decompressed content, or nullopt when the key is absent or its stream does not decompress. The
 * embedded table is compared with the page folder on disk and must be in strict key order.
 */
#include "resource_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_tables.h"

namespace numora {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  // Binary mode keeps line ends as they are, which a comparison byte for byte needs.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FindResource, DecompressesPresentKeysOnly) {
  const std::string big(200000, 'a');  // stored in a few bytes: the buffer must grow many times
  const auto t = testing::make_table({{"/a.txt", "alpha"}, {"/big", big}, {"/empty", ""}});
  EXPECT_EQ(find_resource(t.table(), "/a.txt"), "alpha");
  EXPECT_EQ(find_resource(t.table(), "/big"), big);
  // An empty file is present with empty content, which is not the same answer as nullopt for an
  // absent key.
  EXPECT_EQ(find_resource(t.table(), "/empty"), "");
  EXPECT_EQ(find_resource(t.table(), "/A.txt"), std::nullopt);  // case matters
  EXPECT_EQ(find_resource(t.table(), "a.txt"), std::nullopt);
  EXPECT_EQ(find_resource(t.table(), "/"), std::nullopt);
  EXPECT_EQ(find_resource(t.table(), "/zzz"), std::nullopt);
  EXPECT_EQ(find_resource(ResourceTable{}, "/a.txt"), std::nullopt);
}

TEST(FindResource, RefusesStreamsThatDoNotDecompress) {
  const std::string good = testing::brotli("some content");
  // The values are now the stored streams themselves, so "/empty" is a stream of no bytes, not an
  // empty file compressed as above. Two bytes after a complete stream are enough to refuse it.
  const auto t = testing::make_table({{"/cut", good.substr(0, good.size() / 2)},
                                      {"/empty", ""},
                                      {"/garbage", "\xFF\xFF\xFF\xFF not brotli"},
                                      {"/trailing", good + "xx"}},
                                     /*raw_streams=*/true);
  for (const char* key : {"/cut", "/empty", "/garbage", "/trailing"}) {
    EXPECT_EQ(find_resource(t.table(), key), std::nullopt) << key;
  }
}

TEST(EmbeddedResources, HoldEveryPageFileByteForByte) {
  const fs::path root(NUMORA_PAGE_DIR);
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // For example, css/a.css below the root gets the key "/css/a.css", with forward slashes on
    // every platform.
    const std::string key = "/" + fs::relative(entry.path(), root).generic_string();
    const auto content = find_resource(embedded_resources(), key);
    ASSERT_TRUE(content.has_value()) << key;
    EXPECT_EQ(*content, read_file(entry.path())) << key;
  }
  EXPECT_GE(files, 1u);
  // Besides the page's own files, only the offline copy of jQuery.
  EXPECT_EQ(embedded_resources().size(), files + 1);
  EXPECT_EQ(find_resource(embedded_resources(), "/vendor/jquery-3.7.1.min.js"),
            read_file(NUMORA_JQUERY));
}

TEST(EmbeddedResources, AreSortedForBinarySearch) {
  const ResourceTable table = embedded_resources();
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  // is_sorted() accepts equal neighbours, so duplicates need a check of their own; in a sorted
  // table they stand side by side.
  EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(), [](const auto& a, const auto& b) {
                return a.key == b.key;
              }) == table.end());
}

}  // namespace
}  // namespace numora
