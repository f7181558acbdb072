// Outside text (a URL, an environment variable) as it can stand in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace numora {

enum class HexDigits { kLower, kUpper };

// `text` with every control character (below 0x20, and 0x7F) written as \xNN.
std::string one_line(std::string_view text, HexDigits digits = HexDigits::kLower);

}  // namespace numora
