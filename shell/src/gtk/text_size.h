// The page at the desktop's text size: the web view's zoom level, kept right while the font
// resolution or the window's scale changes, and the page area grown with the text.
#pragma once

#include "gtk/webkit_compat.h"
#include "text_scale.h"

namespace numora {

// Keeps `view`'s zoom level at what makes WebKit draw the page at the desktop's text size.
void follow_text_size(WebKitWebView* view);

// `page`, the page area at the normal text size, grown with the desktop's text size as far as
// the window's monitor leaves room below `bars_height` of bars. For a realized window.
AreaSize page_area_at_text_size(GtkWindow* window, AreaSize page, int bars_height);

}  // namespace numora
