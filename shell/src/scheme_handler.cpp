#include "scheme_handler.h"

#include <array>
#include <ostream>

#include "content_type.h"
#include "url_path.h"
#include "utf8.h"

namespace numora {

std::optional<SchemeResponse> answer_scheme_request(const SchemeSource& source,
                                                    const SchemeRequest& request,
                                                    std::ostream& diagnostics) {
  const std::string path = url_to_path(request.url, source.origin);
  const std::string key = path.starts_with('/') ? path : "/" + path;
  const std::array<std::string, 4> chain = {key, key + ".html", key + "/index.html", "/index.html"};

  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i == 1)
      diagnostics << "Asset `" << path << "` not found; fallback to " << path << ".html\n";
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
