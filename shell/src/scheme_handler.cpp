#include "scheme_handler.h"

#include <array>
#include <ostream>

#include "content_type.h"
#include "url_path.h"
#include "utf8.h"

namespace numora {
namespace {

// The notice stays one line whatever the URL held: control characters are written escaped.
std::string printable(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<SchemeResponse> answer_scheme_request(const SchemeSource& source,
                                                    const SchemeRequest& request,
                                                    std::ostream& diagnostics) {
  const std::string path = url_to_path(request.url, source.origin);
  const std::string key = path.starts_with('/') ? path : "/" + path;
  const std::array<std::string, 4> chain = {key, key + ".html", key + "/index.html", "/index.html"};

  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i == 1) {
      const std::string shown = printable(path);
      diagnostics << "Asset `" << shown << "` not found; fallback to " << shown << ".html\n";
    }
    std::optional<std::string> content = find_resource(source.table, chain[i]);
    if (!content) continue;

    SchemeResponse response;
    response.body = chain[i].ends_with(".html") ? repair_utf8(*content) : std::move(*content);
    response.headers = {
        {"content-type", std::string(content_type_for(path, response.body))},
        {"content-length", std::to_string(response.body.size())},
        {"Access-Control-Allow-Origin", std::string(source.origin)},
    };
    return response;
  }
  return std::nullopt;
}

SchemeResponse failure_response() {
  SchemeResponse response;
  response.status = 404;
  return response;
}

SchemeResponse respond_to_scheme_request(const SchemeSource& source, const SchemeRequest& request,
                                         std::ostream& diagnostics) {
  std::optional<SchemeResponse> answer = answer_scheme_request(source, request, diagnostics);
  return answer ? std::move(*answer) : failure_response();
}

}  // namespace numora
