// A window's web view: the page on the application scheme, kept there, and brought back when
// its web process dies. A page that keeps dying gives way to a message of the shell's own for a
// while, and then comes back.
#pragma once

#include <string>

#include "app_context.h"
#include "gtk/webkit_compat.h"
#include "restart_budget.h"

namespace numora {

// A web view on `session` that shows `page_address` and never leaves `origin`. Nothing is
// loaded yet: load_page starts it. Put it in a box: the message goes beside it there.
GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const std::string& page_address, const WindowDescription& description);

// Loads the view's page anew, in its state at load.
void load_page(WebKitWebView* view);

// When the message stands in the page's place: the page comes back now (the program was
// started again, or the message's button pressed), without waiting any longer.
void bring_page_back_now(WebKitWebView* view);

// How the view's page comes back from the deaths of its process; for tests, which cannot wait
// half a minute. Starts the count afresh.
void set_restart_policy(WebKitWebView* view, const RestartPolicy& policy);

}  // namespace numora
