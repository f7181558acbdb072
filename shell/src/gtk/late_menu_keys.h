// Keys that reach a menu just closed go on to the page, as they would a moment later.
#pragma once

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"

namespace numora {

// Hands `view` the keys that come to one of `menu_bar`'s menus after it has closed.
void hand_late_menu_keys_to_page(GtkWidget* menu_bar, WebKitWebView* view);

}  // namespace numora
