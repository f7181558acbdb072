// Any bytes as a URL: url_to_path never fails and always gives valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "test_origin.h"
#include "url_path.h"
#include "utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  for (std::string_view origin : {numora::testing::kOrigin, std::string_view()}) {
    const std::string path = numora::url_to_path(url, origin);
    if (!numora::fuzz::is_valid_utf8(path)) __builtin_trap();
    if (path.size() > 3 * url.size() + 10) __builtin_trap();  // a byte grows to U+FFFD at most
  }
  return 0;
}
