#include "scheme_handler.h"

#include <ostream>

#include "content_type.h"
#include "one_line.h"
#include "url_path.h"
#include "utf8.h"

namespace numora {
namespace {

// The response for the resource under `key`, or nothing when the table does not answer it.
std::optional<SchemeResponse> serve(const SchemeSource& source, std::string_view key,
                                    std::string_view path) {
  std::optional<std::string> content = find_resource(source.table, key);
  if (!content) return std::nullopt;

  SchemeResponse response;
  // Valid pages, the usual case, are handed on as decompressed, without a copy.
  if (key.ends_with(".html") && !is_valid_utf8(*content)) *content = repair_utf8(*content);
  response.body = std::move(*content);
  response.headers.reserve(3);
  response.headers.emplace_back("content-type", content_type_for(path, response.body));
  response.headers.emplace_back("content-length", std::to_string(response.body.size()));
  response.headers.emplace_back("Access-Control-Allow-Origin", source.origin);
  return response;
}

}  // namespace

std::optional<SchemeResponse> answer_scheme_request(const SchemeSource& source,
                                                    const SchemeRequest& request,
                                                    std::ostream& diagnostics) {
  const std::string path = url_to_path(request.url, source.origin);
  const std::string key = path.starts_with('/') ? path : "/" + path;
  if (auto response = serve(source, key, path)) return response;

  // Only a miss pays for the rest of the lookup chain.
  // The notice stays one line whatever the URL held.
  const std::string shown = one_line(path, HexDigits::kUpper);
  diagnostics << "Asset `" << shown << "` not found; fallback to " << shown << ".html\n";
  for (const std::string& fallback : {key + ".html", key + "/index.html"}) {
    if (auto response = serve(source, fallback, path)) return response;
  }
  return serve(source, "/index.html", path);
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
