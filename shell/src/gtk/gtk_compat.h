// The few calls where GTK 3 and GTK 4 differ, so the backend and its tests are written once.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace numora::gtk_compat {

inline bool init() {
#if GTK_MAJOR_VERSION >= 4
  return gtk_init_check();
#else
  return gtk_init_check(nullptr, nullptr);
#endif
}

inline GtkWidget* vertical_box() { return gtk_box_new(GTK_ORIENTATION_VERTICAL, 0); }

// Appends `child` to `box`; `grow` gives it the space left over.
inline void box_append(GtkWidget* box, GtkWidget* child, bool grow) {
  gtk_widget_set_hexpand(child, TRUE);
  gtk_widget_set_vexpand(child, grow);
#if GTK_MAJOR_VERSION >= 4
  gtk_box_append(GTK_BOX(box), child);
#else
  gtk_box_pack_start(GTK_BOX(box), child, grow, TRUE, 0);
  gtk_widget_show_all(child);  // GTK 3 widgets start hidden, and a hidden one measures 0
#endif
}

// A stack of pages that takes the size of the page it shows, and shows a new one at once.
inline GtkWidget* page_stack() {
  GtkWidget* stack = gtk_stack_new();
  gtk_stack_set_hhomogeneous(GTK_STACK(stack), FALSE);
  gtk_stack_set_vhomogeneous(GTK_STACK(stack), FALSE);
  return stack;
}

inline void stack_add(GtkWidget* stack, GtkWidget* child) {
  gtk_widget_set_hexpand(child, TRUE);
  gtk_widget_set_vexpand(child, TRUE);
#if GTK_MAJOR_VERSION >= 4
  gtk_stack_add_child(GTK_STACK(stack), child);
#else
  gtk_widget_show_all(child);  // a GTK 3 stack passes over hidden pages
  gtk_container_add(GTK_CONTAINER(stack), child);
#endif
}

inline void window_set_child(GtkWindow* window, GtkWidget* child) {
#if GTK_MAJOR_VERSION >= 4
  gtk_window_set_child(window, child);
#else
  gtk_container_add(GTK_CONTAINER(window), child);
  gtk_widget_show(child);
#endif
}

inline GtkWidget* menu_bar_from_model(GMenuModel* model) {
#if GTK_MAJOR_VERSION >= 4
  return gtk_popover_menu_bar_new_from_model(model);
#else
  return gtk_menu_bar_new_from_model(model);
#endif
}

// Lets the label's text break into lines where its space ends.
inline void label_set_wrap(GtkWidget* label) {
#if GTK_MAJOR_VERSION >= 4
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
#else
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
#endif
}

// The height the widget asks for at its natural size.
inline int natural_height(GtkWidget* widget) {
  int natural = 0;
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, -1, nullptr, &natural, nullptr, nullptr);
#else
  gtk_widget_get_preferred_height(widget, nullptr, &natural);
#endif
  return natural;
}

// The title bar GTK draws itself (client-side decorations, as on most Wayland desktops): there
// once the window is realized, when GTK has made it; nullptr when the window manager draws the
// title bar or there is none.
inline GtkWidget* own_title_bar(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(window)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (child != gtk_window_get_child(window) && gtk_widget_get_visible(child) &&
        gtk_widget_has_css_class(child, "titlebar")) {
      return child;
    }
  }
  return nullptr;
#else
  // GTK 3 keeps its own bar among the window's internal children, out of gtk_window_get_titlebar.
  GtkWidget* found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(window),
      [](GtkWidget* child, gpointer data) {
        auto& bar = *static_cast<GtkWidget**>(data);
        if (bar == nullptr && gtk_widget_get_visible(child) &&
            child != gtk_bin_get_child(GTK_BIN(gtk_widget_get_parent(child))) &&
            gtk_style_context_has_class(gtk_widget_get_style_context(child), "titlebar")) {
          bar = child;
        }
      },
      &found);
  return found;
#endif
}

// Whether the window's default size has to hold that bar besides its content: GTK 4 lays it out
// inside that size, GTK 3 adds it outside.
inline constexpr bool title_bar_inside_default_size = GTK_MAJOR_VERSION >= 4;

// The height the title bar GTK draws itself takes at `width`; 0 when there is none.
inline int own_title_bar_height(GtkWindow* window, int width) {
  GtkWidget* bar = own_title_bar(window);
  if (bar == nullptr) return 0;
  int natural = 0;
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_measure(bar, GTK_ORIENTATION_VERTICAL, width, nullptr, &natural, nullptr, nullptr);
#else
  gtk_widget_get_preferred_height_for_width(bar, width, nullptr, &natural);
#endif
  return natural;
}

// What of a frame GTK draws itself lies inside the window's default size, its title bar aside:
// on GTK 4 the window's border and padding, which it draws where no compositor gives the window a
// shadow; GTK 3 adds its whole frame outside that size.
inline GtkBorder frame_inside_default_size(GtkWindow* window) {
  GtkBorder frame{};
#if GTK_MAJOR_VERSION >= 4
  GtkBorder border{}, padding{};
  // Deprecated from GTK 4.10, with no successor that gives a widget's own box.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  gtk_style_context_get_border(style, &border);
  gtk_style_context_get_padding(style, &padding);
  G_GNUC_END_IGNORE_DEPRECATIONS
  frame.left = static_cast<gint16>(border.left + padding.left);
  frame.right = static_cast<gint16>(border.right + padding.right);
  frame.top = static_cast<gint16>(border.top + padding.top);
  frame.bottom = static_cast<gint16>(border.bottom + padding.bottom);
#else
  (void)window;
#endif
  return frame;
}

// What a screen reader announces for the widget, in place of its type name.
inline void set_accessible_name(GtkWidget* widget, const std::string& name) {
#if GTK_MAJOR_VERSION >= 4
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 name.c_str(), -1);
#else
  atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
#endif
}

// Has a screen reader say `text` of the widget now, politely, where the toolkit can: GTK 4 from
// 4.14 on, and GTK 3's ATK from 2.46 on (its "announcement" signal). Elsewhere nothing is said.
inline void announce(GtkWidget* widget, const char* text) {
#if GTK_MAJOR_VERSION >= 4
#if GTK_CHECK_VERSION(4, 14, 0)
  // Only through the AT-SPI context: the one GTK uses where it found no accessibility bus has no
  // announcement of its own, and GTK 4.18 calls it all the same (a crash).
  GtkATContext* context = gtk_accessible_get_at_context(GTK_ACCESSIBLE(widget));
  if (context == nullptr) return;
  const bool at_spi = g_str_equal(G_OBJECT_TYPE_NAME(context), "GtkAtSpiContext");
  g_object_unref(context);
  if (at_spi) {
    gtk_accessible_announce(GTK_ACCESSIBLE(widget), text,
                            GTK_ACCESSIBLE_ANNOUNCEMENT_PRIORITY_MEDIUM);
  }
#else
  (void)widget;
  (void)text;
#endif
#else
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)) != 0) {
    g_signal_emit_by_name(accessible, "announcement", text);
  }
#endif
}

inline void show_window(GtkWindow* window) { gtk_window_present(window); }

inline void destroy_window(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  gtk_window_destroy(window);
#else
  gtk_widget_destroy(GTK_WIDGET(window));
#endif
}

// Shows the window without asking for the focus; GTK 3 also asks the window manager not to give
// it (GTK 4 does that on X11 alone, once the window is realized).
inline void show_window_unfocused(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_set_visible(GTK_WIDGET(window), TRUE);
#else
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_widget_show(GTK_WIDGET(window));
#endif
}

// The largest size the window manager lets the window take; GTK 4 has no way to ask for one.
inline void set_max_size(GtkWindow* window, int width, int height) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
  (void)width;
  (void)height;
#else
  GdkGeometry geometry{};
  geometry.max_width = width;
  geometry.max_height = height;
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MAX_SIZE);
#endif
}

// Where the window's frame starts on the screen, or centred on its monitor; GTK 4 leaves the
// place to the window system alone.
inline void place_window(GtkWindow* window, int x, int y) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
  (void)x;
  (void)y;
#else
  gtk_window_move(window, x, y);
#endif
}

inline void center_window(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
#else
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
#endif
}

// GTK 4 has no way to keep a window above the others.
inline void keep_above(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
#else
  gtk_window_set_keep_above(window, TRUE);
#endif
}

// GTK 4 keeps this hint for X11 alone, on the realized window (window_settings.cpp).
inline void skip_taskbar(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
#else
  gtk_window_set_skip_taskbar_hint(window, TRUE);
#endif
}

// Takes the minimize, maximize and close functions the window manager offers off a realized
// window; GTK 4 has no way to (it only takes close off, for gtk_window_set_deletable).
inline void remove_window_functions(GtkWindow* window, bool minimize, bool maximize, bool close) {
#if GTK_MAJOR_VERSION >= 4
  (void)window;
  (void)minimize;
  (void)maximize;
  (void)close;
#else
  // GDK_FUNC_ALL with other bits offers all but those.
  const int removed = (minimize ? GDK_FUNC_MINIMIZE : 0) | (maximize ? GDK_FUNC_MAXIMIZE : 0) |
                      (close ? GDK_FUNC_CLOSE : 0);
  if (removed == 0) return;
  gdk_window_set_functions(gtk_widget_get_window(GTK_WIDGET(window)),
                           static_cast<GdkWMFunction>(GDK_FUNC_ALL | removed));
#endif
}

// The window paints no background of its own, with an alpha channel to show what is behind it
// where the display composites. Before the window is realized.
inline void make_background_transparent(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_remove_css_class(widget, "background");
#else
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
    gtk_widget_set_visual(widget, visual);
  }
  gtk_widget_set_app_paintable(widget, TRUE);
#endif
}

// The theme's dark or light variant for the program's windows on the widget's display, and for
// their pages' `prefers-color-scheme`. GTK 4.20 replaced the setting.
inline void prefer_dark_theme(GtkWidget* widget, bool dark) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
#if GTK_CHECK_VERSION(4, 20, 0)
  g_object_set(settings, "gtk-interface-color-scheme",
               dark ? GTK_INTERFACE_COLOR_SCHEME_DARK : GTK_INTERFACE_COLOR_SCHEME_LIGHT, nullptr);
  // WebKitGTK 2.52 (2.52.6 on GTK 4.24.1 seen) reads only the older setting for the page.
  g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean{dark}, nullptr);
#else
  g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean{dark}, nullptr);
#endif
}

// No title bar, the frame GTK then draws itself kept: a title bar that is never shown.
inline void hide_title_bar(GtkWindow* window) {
  GtkWidget* none = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_set_visible(none, FALSE);  // GTK 3 widgets start hidden
#endif
  gtk_window_set_titlebar(window, none);
}

// A title bar GTK draws itself, with the window's buttons and nothing in the title's place; the
// window keeps its title for window lists and screen readers.
inline void title_bar_without_title(GtkWindow* window) {
  GtkWidget* bar = gtk_header_bar_new();
  GtkWidget* no_title = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
#if GTK_MAJOR_VERSION >= 4
  gtk_header_bar_set_title_widget(GTK_HEADER_BAR(bar), no_title);
#else
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), no_title);
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  // GTK 3 gives the window the title of the bar it is given.
  gtk_header_bar_set_title(GTK_HEADER_BAR(bar), gtk_window_get_title(window));
  gtk_widget_show(bar);
#endif
  gtk_window_set_titlebar(window, bar);
}

// Calls `on_change(data)` whenever the window's focus widget has changed; returns the handler.
inline gulong observe_focus(GtkWindow* window, void (*on_change)(gpointer), gpointer data) {
#if GTK_MAJOR_VERSION >= 4
  return g_signal_connect_swapped(window, "notify::focus-widget", G_CALLBACK(on_change), data);
#else
  // After the class handler: only then is the new widget the window's focus.
  return g_signal_connect_data(window, "set-focus", G_CALLBACK(on_change), data, nullptr,
                               static_cast<GConnectFlags>(G_CONNECT_SWAPPED | G_CONNECT_AFTER));
#endif
}

#if GTK_MAJOR_VERSION >= 4
// Calls `take(item, popover)` for each menu of a GTK 4 menu bar: each item of the bar holds its
// menu's popover.
template <typename Take>
void for_each_menu(GtkWidget* menu_bar, Take take) {
  for (GtkWidget* item = gtk_widget_get_first_child(menu_bar); item != nullptr;
       item = gtk_widget_get_next_sibling(item)) {
    for (GtkWidget* child = gtk_widget_get_first_child(item); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_POPOVER(child)) take(item, child);
    }
  }
}
#endif

// Whether `focus` is on the menu bar itself, not in one of its menus: where F10 puts it on
// GTK 4.23 and later, before any menu opens.
inline bool on_menu_bar(GtkWidget* focus) {
#if GTK_MAJOR_VERSION >= 4
  return focus != nullptr && gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) == nullptr &&
         gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER_MENU_BAR) != nullptr;
#else
  (void)focus;
  return false;
#endif
}

// Whether `focus` is inside an open menu. GTK 3 menus hold their own grab and never take the
// window's focus; GTK 4 menus are popovers in the window.
inline bool inside_open_menu(GtkWidget* focus) {
#if GTK_MAJOR_VERSION >= 4
  return focus != nullptr && gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) != nullptr;
#else
  (void)focus;
  return false;
#endif
}

}  // namespace numora::gtk_compat
