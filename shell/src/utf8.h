#pragma once

#include <string>
#include <string_view>

namespace numora {

// `bytes` read as UTF-8, each invalid sequence replaced by U+FFFD (the WHATWG decoder's rule).
std::string repair_utf8(std::string_view bytes);

// Whether `bytes` is valid UTF-8 already, so that repair_utf8 would return it unchanged.
bool is_valid_utf8(std::string_view bytes);

// Length in bytes of the first character of valid UTF-8 `text` (0 for the empty text).
std::size_t first_char_length(std::string_view text);

}  // namespace numora
