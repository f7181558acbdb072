#pragma once

#include <string>
#include <string_view>

namespace numora {

// The page path a request URL names under `origin` ("index.html" for the bare origin).
// Always valid UTF-8.
std::string url_to_path(std::string_view url, std::string_view origin);

}  // namespace numora

namespace numora {

// Whether `url` lies under `origin` itself (not merely a host that starts with the same text).
bool is_within_origin(std::string_view url, std::string_view origin);

}  // namespace numora
