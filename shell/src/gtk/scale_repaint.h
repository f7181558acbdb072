// The page drawn whole at a new scale: a window moved to a monitor of another scale, or whose
// monitor changes scale.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora {

// Has WebKit draw all of `view` again whenever the view's scale factor changes. Called once the
// view exists: WebKit's own reaction to the change, connected when the view was made, runs first.
void repaint_whole_on_scale_change(WebKitWebView* view);

}  // namespace numora
