// The open list of a <select> in the page. GTK 4's own (WebKitGTK 6.0 on GTK 4.18) shows its items
// to a screen reader without names, so a reader says nothing as the user moves through them; the
// shell shows the list itself there, as a list of named rows. GTK 3's menu is read as it is. Can
// go once WebKitGTK 6.0's list names its items.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora {

// Shows every option list of `view`'s page from now on.
void show_option_lists(WebKitWebView* view);

}  // namespace numora
