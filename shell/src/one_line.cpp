/*
 * Copies the text byte by byte, writing control characters as escapes: a newline becomes \x0a, or
 * \x0A with kUpper.
 */
#include "one_line.h"

namespace numora {

std::string one_line(std::string_view text, HexDigits digits) {
  const char* hex = digits == HexDigits::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace numora
