// Tab and Shift+Tab go round the page: past its last control to its first and back, so the
// keyboard focus never leaves for a widget it cannot come back from.
#pragma once

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"

namespace numora {

// Keeps the keyboard focus of `window` in `view`, except while the user is in the menu bar.
// Called before the view's first load: the page's part of it runs at the start of every load.
void keep_focus_in_page(GtkWindow* window, WebKitWebView* view);

}  // namespace numora
