// What the user typed, chose and was shown, kept across a new web process for the page: the page
// is asked for it before its process ends and given it back once it has loaded anew.
#pragma once

#include <functional>
#include <string>

#include "gtk/webkit_compat.h"

namespace numora {

// Lets the page of `view` be asked and told, at every load. Made before the view's first load.
void keep_page_state(WebKitWebView* view);

// Asks the page of `view` for its state; `done` is given it (empty when the page could not say)
// while `owner`, kept alive until then, is.
void save_page_state(WebKitWebView* view, GObject* owner,
                     std::function<void(GObject* owner, std::string saved)> done);

// Puts `saved` back into the page that `view` has just loaded.
void restore_page_state(WebKitWebView* view, const std::string& saved);

}  // namespace numora
