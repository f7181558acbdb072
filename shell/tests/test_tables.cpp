/*
 * Compresses test contents and builds tables whose entries point into strings owned by the same
 * OwnedTable.
 */
#include "test_tables.h"

#include <brotli/encode.h>

#include <stdexcept>

namespace numora::testing {

std::string brotli(const std::string& content) {
  std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
  // Holds the buffer's capacity going in and the compressed length coming out, which the resize
  // below needs.
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             content.size(), reinterpret_cast<const uint8_t*>(content.data()),
                             &size, reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli failed");
  }
  out.resize(size);
  return out;
}

OwnedTable make_table(const std::vector<std::pair<std::string, std::string>>& contents,
                      bool raw_streams) {
  OwnedTable t;
  t.keys.reserve(contents.size());
  t.streams.reserve(contents.size());
  for (const auto& [key, content] : contents) {
    t.keys.push_back(key);
    t.streams.push_back(raw_streams ? content : brotli(content));
  }
  // Pointers are taken only once both vectors are complete, because a short string keeps its
  // characters inside itself and would move if the vector grew.
  for (std::size_t i = 0; i < contents.size(); ++i) {
    t.entries.push_back({t.keys[i], reinterpret_cast<const unsigned char*>(t.streams[i].data()),
                         t.streams[i].size()});
  }
  return t;
}

}  // namespace numora::testing
