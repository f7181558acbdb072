// A window's web view: the page on the application scheme, and kept there.
#pragma once

#include <string>

#include "app_context.h"
#include "gtk/webkit_compat.h"

namespace numora {

// A web view on `session` that never leaves `origin`, set as `description` asks. Nothing is
// loaded yet.
GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const WindowDescription& description);

}  // namespace numora
