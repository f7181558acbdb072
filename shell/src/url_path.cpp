/*
 * Reduces a request URL to its path below an origin, by cutting, percent-decoding, UTF-8 repair
 * and dropping the first character, and tells whether a URL belongs to that origin.
 */
#include "url_path.h"

#include <algorithm>

#include "hex_digit.h"
#include "utf8.h"

namespace numora {
namespace {

std::string percent_decode(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const bool escape = raw[i] == '%' && i + 2 < raw.size();
    const int hi = escape ? hex_digit_value(raw[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_digit_value(raw[i + 2]) : -1;
    if (lo >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(raw[i]);  // a "%" without two hex digits passes through
    }
  }
  return out;
}

}  // namespace

std::string url_to_path(std::string_view url, std::string_view origin) {
  // find gives npos, the largest value, for a missing mark, so min picks whichever comes first, or
  // keeps the whole URL.
  url = url.substr(0, std::min(url.find('?'), url.find('#')));
  std::string_view raw = url.starts_with(origin) ? url.substr(origin.size()) : std::string_view{};
  if (raw.ends_with('/')) raw.remove_suffix(1);
  // The page's own requests carry no escapes and are valid UTF-8: they cost one copy.
  std::string decoded =
      raw.find('%') == std::string_view::npos ? std::string(raw) : percent_decode(raw);
  if (!is_valid_utf8(decoded)) decoded = repair_utf8(decoded);
  if (decoded.empty()) return "index.html";
  // Drops the leading "/" after decoding, so "/a%20b/" gives "a b"; it removes a whole character
  // to keep the UTF-8 valid.
  decoded.erase(0, first_char_length(decoded));
  return decoded;
}

}  // namespace numora

namespace numora {

bool is_within_origin(std::string_view url, std::string_view origin) {
  if (!url.starts_with(origin)) return false;
  // The bare origin has no next character to read below.
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace numora
