#pragma once

#include <string_view>

namespace numora {

// The content type of a served body: its leading bytes first (PNG, HTML), then the path's
// extension.
std::string_view content_type_for(std::string_view path, std::string_view body);

}  // namespace numora
