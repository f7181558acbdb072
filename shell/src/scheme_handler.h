// Answers the web view's requests on the application scheme from the resource table.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resource_table.h"

namespace numora {

struct SchemeRequest {
  std::string url;  // the only part the handler reads
  std::string method;
};

struct SchemeResponse {
  int status = 200;
  std::string protocol = "HTTP/1.1";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct SchemeSource {
  ResourceTable table;
  std::string_view origin;  // scheme, "://" and the fixed host
};

// The resource the URL names, falling back through the lookup chain; nothing when even
// "/index.html" is missing. The first miss of a request writes one line to `diagnostics`.
std::optional<SchemeResponse> answer_scheme_request(const SchemeSource& source,
                                                    const SchemeRequest& request,
                                                    std::ostream& diagnostics);

// What the web view is given when the handler fails: 404, no headers, no body.
SchemeResponse failure_response();

// The answer the web view gets for every request, failure included.
SchemeResponse respond_to_scheme_request(const SchemeSource& source, const SchemeRequest& request,
                                         std::ostream& diagnostics);

}  // namespace numora
