// A window's web view: the page on the application scheme, kept there, and brought back when
// its web process dies.
#pragma once

#include <string>

#include "app_context.h"
#include "gtk/webkit_compat.h"

namespace numora {

// A web view on `session` that shows `page_address` and never leaves `origin`. Nothing is
// loaded yet: load_page starts it.
GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const std::string& page_address, const WindowDescription& description);

// Loads the view's page anew, in its state at load.
void load_page(WebKitWebView* view);

}  // namespace numora
