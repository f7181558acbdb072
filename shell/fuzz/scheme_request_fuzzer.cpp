// Any bytes as a request URL: the answer is always a table entry or the 404, never anything else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "resource_table.h"
#include "scheme_handler.h"
#include "test_origin.h"
#include "utf8.h"
#include "utf8_check.h"

namespace {

using numora::testing::kOrigin;

// Every body the handler may serve: each entry as stored, and its UTF-8-repaired form.
const std::set<std::string>& servable_bodies() {
  // Built on the first call and kept for the process, so later inputs pay only for a lookup.
  static const std::set<std::string> bodies = [] {
    std::set<std::string> all;
    for (const numora::ResourceEntry& entry : numora::embedded_resources()) {
      const auto content = numora::find_resource(numora::embedded_resources(), entry.key);
      // A key the table lists must also be found by lookup; otherwise the set would lack a body
      // and the check below would mean less.
      if (!content) __builtin_trap();
      all.insert(*content);
      // Where repair changes nothing, the set simply keeps one copy.
      all.insert(numora::repair_utf8(*content));
    }
    return all;
  }();
  return bodies;
}

// Traps rather than asserts, so a broken rule stops the fuzzer in builds with NDEBUG too.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built from pointer and size, so NUL bytes in the input stay part of the URL.
  const std::string url(reinterpret_cast<const char*>(data), size);
  std::ostringstream diagnostics;
  const numora::SchemeSource source{numora::embedded_resources(), kOrigin};
  const numora::SchemeResponse response =
      numora::respond_to_scheme_request(source, {url, "GET"}, diagnostics);

  const std::string lines = diagnostics.str();
  const auto newlines = std::count(lines.begin(), lines.end(), '\n');
  // Together these allow either no output or exactly one complete line, so no URL can break the
  // log into further lines.
  check(newlines <= 1 && (lines.empty() || lines.back() == '\n'));
  check(lines.empty() || (lines.starts_with("Asset `") && numora::fuzz::is_valid_utf8(lines)));
  check(response.protocol == "HTTP/1.1");

  if (response.status == 404) {
    check(response.headers.empty() && response.body.empty());
    return 0;
  }
  check(response.status == 200);
  check(response.headers.size() == 3);
  check(response.headers[0].first == "content-type" && !response.headers[0].second.empty());
  // The length counts the bytes of the body actually sent, after any repair.
  check(response.headers[1].first == "content-length" &&
        response.headers[1].second == std::to_string(response.body.size()));
  check(response.headers[2].first == "Access-Control-Allow-Origin" &&
        response.headers[2].second == kOrigin);
  // Tests only that the body is one of the table's, not that it belongs to this URL.
  check(servable_bodies().contains(response.body));
  return 0;
}
