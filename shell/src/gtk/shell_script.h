// The shell's own scripts in the page: each from the shell's resource table, run in the shell's
// script world at the start of every load, so that the page's scripts neither see nor change them.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora {

// The one script world of all the shell's scripts; each keeps to a global name of its own.
inline constexpr const char* kShellWorld = "numora-shell";

// Adds the script `resource` (a key of the shell's table) to every load of `view`, in the shell's
// world. Made before the view's first load.
void add_shell_script(WebKitWebView* view, const char* resource);

}  // namespace numora
