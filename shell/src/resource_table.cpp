#include "resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace numora {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

std::optional<std::string> decompress(const unsigned char* data, std::size_t size) {
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // Start at the stored size, decoding straight into it; what does not fit is then taken from
  // the decoder's own window and appended, so growing zeroes nothing and copies only once.
  std::string out(size, '\0');
  std::size_t in_left = size;
  const uint8_t* in = data;
  std::size_t room = out.size();
  auto* next_out = reinterpret_cast<uint8_t*>(out.data());
  BrotliDecoderResult result =
      BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &room, &next_out, nullptr);
  out.resize(out.size() - room);
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t taken = 0;
    while (const uint8_t* chunk = BrotliDecoderTakeOutput(decoder.get(), &taken)) {
      if (taken == 0) break;
      out.append(reinterpret_cast<const char*>(chunk), taken);
      taken = 0;
    }
    std::size_t no_room = 0;
    result =
        BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &no_room, nullptr, nullptr);
  }
  // An error, a stream cut short, or trailing bytes after it: not one clean stream.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || in_left != 0) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> find_resource(ResourceTable table, std::string_view key) {
  const auto it =
      std::lower_bound(table.begin(), table.end(), key,
                       [](const ResourceEntry& e, std::string_view k) { return e.key < k; });
  if (it == table.end() || it->key != key) return std::nullopt;
  return decompress(it->data, it->size);
}

}  // namespace numora
