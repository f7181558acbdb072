// The results of a calculation, said by a screen reader as they come: the page marks them as live
// regions, which a reader does not present from WebKitGTK's page (its tree names no document the
// window embeds, where the reader looks for the active one; WebKitGTK 2.50 and 2.54 with Orca 48).
// So the page's own script tells the shell what changed and the shell announces it. Can go once
// a reader presents the page's live regions.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora {

// Announces the results of each calculation in `view`'s page, from its first load on.
void announce_results(WebKitWebView* view);

}  // namespace numora
