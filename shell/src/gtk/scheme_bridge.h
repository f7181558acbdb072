// The application scheme on a WebKit context: each request answered from the resource table.
#pragma once

#include <string>

#include "gtk/webkit_compat.h"
#include "scheme_handler.h"

namespace numora {

// Registers `scheme` on `context`; `source` must outlive every web view of the context.
void register_application_scheme(WebKitWebContext* context, const std::string& scheme,
                                 const SchemeSource& source);

}  // namespace numora
