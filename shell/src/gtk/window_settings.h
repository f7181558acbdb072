// A window description's settings, applied to the window made from it, each where the GTK in use
// has a way to it (app_context.h says which ones it has not).
#pragma once

#include "app_context.h"
#include "gtk/gtk_compat.h"

namespace numora {

// What of a new window its settings reach besides the window itself.
struct WindowParts {
  GtkWidget* page_area;  // below the menu bar: the area the description's sizes are of
  GtkWidget* menu_bar;
};

// Applies `description` to `window`, laid out and not shown yet.
void apply_window_settings(GtkWindow* window, const WindowParts& parts,
                           const WindowDescription& description);

// Shows the window when it is to be visible: presented when it is to take the focus, else only
// shown, asking the window manager not to give it.
void show_as_described(GtkWindow* window, const WindowDescription& description);

}  // namespace numora
