// Enter and Space choose the highlighted item of an open menu, as they do on X11.
#pragma once

#include "gtk/gtk_compat.h"

namespace numora {

// Makes Enter and Space activate the highlighted item in each of `menu_bar`'s menus.
void choose_menu_items_by_key(GtkWidget* menu_bar);

}  // namespace numora
