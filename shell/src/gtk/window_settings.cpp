#include "gtk/window_settings.h"

#include "gtk/gdk_backends.h"

namespace numora {
namespace {

// The bound of a size the description leaves open: the largest an X11 window can be.
constexpr int kNoLimit = G_MAXSHORT;

// What only the realized window takes: the window manager's functions, GTK 4's X11 hints.
struct RealizedSettings {
  bool minimizable, maximizable, closable, skip_taskbar, focused;
};

void on_realize(GtkWindow* window, gpointer data) {
  const auto& settings = *static_cast<const RealizedSettings*>(data);
  gtk_compat::remove_window_functions(window, !settings.minimizable, !settings.maximizable,
                                      !settings.closable);
#if GTK_MAJOR_VERSION >= 4 && defined(GDK_WINDOWING_X11)
  // Deprecated from GTK 4.18 with no successor: GTK 4 has these for X11 alone, here since they
  // need GDK's X11 header.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!GDK_IS_X11_SURFACE(surface)) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (settings.skip_taskbar) gdk_x11_surface_set_skip_taskbar_hint(surface, TRUE);
  if (!settings.focused) gdk_x11_surface_set_user_time(surface, 0);  // 0: no focus when mapped
  G_GNUC_END_IGNORE_DEPRECATIONS
#endif
}

// Of the page's area, as the width and height are: the menu bar comes on top.
void limit_size(GtkWindow* window, const WindowParts& parts, const WindowDescription& d) {
  if (d.min_width || d.min_height) {
    gtk_widget_set_size_request(parts.page_area, d.min_width.value_or(-1),
                                d.min_height.value_or(-1));
  }
  if (d.max_width || d.max_height) {
    const int menu_bar = gtk_compat::natural_height(parts.menu_bar);
    gtk_compat::set_max_size(window, d.max_width.value_or(kNoLimit),
                             d.max_height ? *d.max_height + menu_bar : kNoLimit);
  }
}

void place(GtkWindow* window, const WindowDescription& d) {
  if (d.x && d.y) {
    gtk_compat::place_window(window, *d.x, *d.y);
  } else if (d.center) {
    gtk_compat::center_window(window);
  }
}

// A title bar that is not there, or is there without its title, takes GTK's own in place of the
// window manager's.
void style_title_bar(GtkWindow* window, const WindowDescription& d) {
  if (!d.decorations) return;
  if (!d.title_bar_visible) {
    gtk_compat::hide_title_bar(window);
  } else if (d.hidden_title) {
    gtk_compat::title_bar_without_title(window);
  }
}

}  // namespace

void apply_window_settings(GtkWindow* window, const WindowParts& parts,
                           const WindowDescription& description) {
  const WindowDescription& d = description;
  gtk_widget_set_name(GTK_WIDGET(window), d.label.c_str());
  gtk_window_set_title(window, d.title.c_str());
  gtk_window_set_resizable(window, d.resizable);
  gtk_window_set_decorated(window, d.decorations);
  gtk_window_set_deletable(window, d.closable);
  style_title_bar(window, d);
  limit_size(window, parts, d);
  place(window, d);
  if (d.always_on_top) gtk_compat::keep_above(window);
  if (d.skip_taskbar) gtk_compat::skip_taskbar(window);
  if (d.transparent) gtk_compat::make_background_transparent(window);
  if (d.theme != Theme::kSystem) {
    gtk_compat::prefer_dark_theme(GTK_WIDGET(window), d.theme == Theme::kDark);
  }
  if (d.maximized) gtk_window_maximize(window);
  if (d.fullscreen) gtk_window_fullscreen(window);
  g_signal_connect_data(
      window, "realize", G_CALLBACK(on_realize),
      new RealizedSettings{.minimizable = d.minimizable,
                           .maximizable = d.maximizable,
                           .closable = d.closable,
                           .skip_taskbar = d.skip_taskbar,
                           .focused = d.focused},
      [](gpointer kept, GClosure*) { delete static_cast<RealizedSettings*>(kept); },
      GConnectFlags{});
}

void show_as_described(GtkWindow* window, const WindowDescription& description) {
  if (!description.visible) return;
  if (description.focused) {
    gtk_compat::show_window(window);
  } else {
    gtk_compat::show_window_unfocused(window);
  }
}

}  // namespace numora
