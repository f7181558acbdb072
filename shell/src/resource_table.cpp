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

  // Start at the stored size and grow: most page files shrink 3 to 10 times.
  std::string out(std::max<std::size_t>(size, 64), '\0');
  std::size_t in_left = size;
  const uint8_t* in = data;
  std::size_t written = 0;
  for (;;) {
    std::size_t out_left = out.size() - written;
    auto* next_out = reinterpret_cast<uint8_t*>(out.data() + written);
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &out_left, &next_out, nullptr);
    written = out.size() - out_left;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (in_left != 0) return std::nullopt;  // trailing bytes: not one clean stream
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      default:  // an error, or a stream cut short
        return std::nullopt;
    }
  }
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
