// The menus as a screen reader announces them. GTK 4.18's menu popovers have no name of their own
// (Orca 48 says "expanded menu") and a focusable scrolled area around their items, where Down
// past the last item stops with nothing to say ("scroll pane"). Each menu takes its title as its
// name, and the area is no stop. GTK 3's menus need neither. Can go once GTK 4 names its menus and
// keeps the area out of the focus chain.
#pragma once

#include "gtk/gtk_compat.h"

namespace numora {

// Names each menu of `menu_bar` and keeps its scrolled area out of the focus chain.
void name_menus(GtkWidget* menu_bar);

}  // namespace numora
