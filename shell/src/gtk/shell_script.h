// The shell's own scripts in the page: each from the shell's resource table, run in a script world
// of its own at the start of every load, so that the page's scripts neither see nor change it.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora {

// Adds the script `resource` (a key of the shell's table) to every load of `view` in `world`.
// Made before the view's first load.
void add_shell_script(WebKitWebView* view, const char* resource, const char* world);

}  // namespace numora
