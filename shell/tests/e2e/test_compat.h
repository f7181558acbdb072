// What the end-to-end tests ask of the window's widgets and web view, where GTK 3 and GTK 4 (and
// WebKitGTK 4.1 and 6.0) differ; the product itself needs none of it.
#pragma once

#include <algorithm>
#include <string>

#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"

namespace numora::test_compat {

// F10 as xdotool is to press it: by the key code of the key that gives F10 unshifted. Asked for
// the keysym, xdotool picks a key and level of its own, which xkeyboard-config 2.48 makes Alt+F10.
inline std::string f10_key() {
  GdkKeymapKey* keys = nullptr;
  int count = 0;
#if GTK_MAJOR_VERSION >= 4
  gdk_display_map_keyval(gdk_display_get_default(), GDK_KEY_F10, &keys, &count);
#else
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                    GDK_KEY_F10, &keys, &count);
#endif
  std::string key = "F10";
  for (int i = 0; i < count; ++i) {
    if (keys[i].group == 0 && keys[i].level == 0) {
      key = std::to_string(keys[i].keycode);
      break;
    }
  }
  g_free(keys);
  return key;
}

// `keys` for xdotool, each F10 in it as f10_key() presses it.
inline std::string with_real_f10(const std::string& keys) {
  std::string out;
  size_t start = 0;
  while (start <= keys.size()) {
    const size_t end = std::min(keys.find(' ', start), keys.size());
    const std::string key = keys.substr(start, end - start);
    out += (out.empty() ? "" : " ") + (key == "F10" ? f10_key() : key);
    start = end + 1;
  }
  return out;
}

inline bool is_menu_bar(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4
  return GTK_IS_POPOVER_MENU_BAR(widget);
#else
  return GTK_IS_MENU_BAR(widget);
#endif
}

// The smallest size the widget can be given.
inline void minimum_size(GtkWidget* widget, int& width, int& height) {
#if GTK_MAJOR_VERSION >= 4
  gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &width, nullptr, nullptr, nullptr);
  gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, -1, &height, nullptr, nullptr, nullptr);
#else
  gtk_widget_get_preferred_width(widget, &width, nullptr);
  gtk_widget_get_preferred_height(widget, &height, nullptr);
#endif
}

// The size the widget was given.
inline int width(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4
  return gtk_widget_get_width(widget);
#else
  return gtk_widget_get_allocated_width(widget);
#endif
}

inline int height(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4
  return gtk_widget_get_height(widget);
#else
  return gtk_widget_get_allocated_height(widget);
#endif
}

// The sibling laid out just before (`offset` -1) or after (+1) `widget` in its parent, or nullptr.
inline GtkWidget* sibling(GtkWidget* widget, int offset) {
#if GTK_MAJOR_VERSION >= 4
  return offset < 0 ? gtk_widget_get_prev_sibling(widget) : gtk_widget_get_next_sibling(widget);
#else
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (!GTK_IS_CONTAINER(parent)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
  const int at = g_list_index(children, widget);
  GList* found = at + offset >= 0 ? g_list_nth(children, static_cast<guint>(at + offset)) : nullptr;
  GtkWidget* result = at >= 0 && found != nullptr ? GTK_WIDGET(found->data) : nullptr;
  g_list_free(children);
  return result;
#endif
}

// The first child laid out in `widget`, or nullptr.
inline GtkWidget* first_child(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4
  return gtk_widget_get_first_child(widget);
#else
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* first = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  return first;
#endif
}

inline GtkWidget* previous_sibling(GtkWidget* widget) { return sibling(widget, -1); }
inline GtkWidget* next_sibling(GtkWidget* widget) { return sibling(widget, +1); }

// Where `widget`'s top left corner lies in `ancestor`'s coordinates; false when it cannot tell.
inline bool position_in(GtkWidget* widget, GtkWidget* ancestor, int& x, int& y) {
#if GTK_MAJOR_VERSION >= 4
  graphene_point_t top_left = GRAPHENE_POINT_INIT(0, 0), at{};
  if (!gtk_widget_compute_point(widget, ancestor, &top_left, &at)) return false;
  x = static_cast<int>(at.x);
  y = static_cast<int>(at.y);
  return true;
#else
  return gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
#endif
}

// Where `widget`'s top left corner lies on its window's own drawing surface, which a title bar
// and a frame GTK draws itself are part of.
inline bool position_on_surface(GtkWidget* widget, GtkWindow* window, int& x, int& y) {
#if GTK_MAJOR_VERSION >= 4
  if (!position_in(widget, GTK_WIDGET(window), x, y)) return false;
  double dx = 0, dy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window), &dx, &dy);
  x += static_cast<int>(dx);
  y += static_cast<int>(dy);
  return true;
#else
  return gtk_widget_translate_coordinates(widget, GTK_WIDGET(window), 0, 0, &x, &y);
#endif
}

// Whether a label showing `text` is drawn anywhere inside `widget`, GTK's own parts included.
inline bool shows_label(GtkWidget* widget, const std::string& text) {
  if (!gtk_widget_get_mapped(widget)) return false;
  if (GTK_IS_LABEL(widget) && text == gtk_label_get_text(GTK_LABEL(widget))) return true;
#if GTK_MAJOR_VERSION >= 4
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (shows_label(child, text)) return true;
  }
  return false;
#else
  if (!GTK_IS_CONTAINER(widget)) return false;
  struct Search {
    const std::string& text;
    bool found;
  } search{text, false};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto& s = *static_cast<Search*>(data);
        s.found = s.found || shows_label(child, s.text);
      },
      &search);
  return search.found;
#endif
}

// Whether one of `bar`'s menus is open in `window`.
inline bool menu_open(GtkWindow* window, GtkWidget* bar) {
#if GTK_MAJOR_VERSION >= 4
  (void)bar;
  return gtk_compat::inside_open_menu(gtk_window_get_focus(window));
#else
  (void)window;
  return GTK_IS_MENU_SHELL(bar) && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(bar)) != nullptr;
#endif
}

// What the window holds: the menu bar above the page's stack.
inline GtkWidget* content_of(GtkWindow* window) {
#if GTK_MAJOR_VERSION >= 4
  return gtk_window_get_child(window);
#else
  return gtk_bin_get_child(GTK_BIN(window));
#endif
}

inline GtkWidget* menu_bar_of(GtkWindow* window) { return first_child(content_of(window)); }

inline bool is_ephemeral(WebKitWebView* view) {
#if GTK_MAJOR_VERSION >= 4
  return webkit_network_session_is_ephemeral(webkit_web_view_get_network_session(view));
#else
  return webkit_web_view_is_ephemeral(view);
#endif
}

// Sends every remote load of the view through `proxy_uri` (tests refuse them all this way).
inline void set_proxy(WebKitWebView* view, const char* proxy_uri) {
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy_uri, nullptr);
#if GTK_MAJOR_VERSION >= 4
  webkit_network_session_set_proxy_settings(webkit_web_view_get_network_session(view),
                                            WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
#else
  webkit_website_data_manager_set_network_proxy_settings(
      webkit_web_view_get_website_data_manager(view), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
#endif
  webkit_network_proxy_settings_free(settings);
}

}  // namespace numora::test_compat
