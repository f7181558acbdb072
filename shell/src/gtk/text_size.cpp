#include "gtk/text_size.h"

#include <optional>

#include "gtk/gdk_backends.h"
#include "gtk/gobject_ptr.h"
#include "gtk/webkit_workarounds.h"

namespace numora {
namespace {

// The resolution WebKit zooms the page by: GTK 3's screen resolution (GDK_DPI_SCALE included),
// GTK 4's font resolution setting.
double font_dpi(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4
  int dpi = 0;  // in 1024ths
  g_object_get(gtk_widget_get_settings(widget), "gtk-xft-dpi", &dpi, nullptr);
  return dpi > 0 ? dpi / 1024.0 : 0;
#else
  return gdk_screen_get_resolution(gtk_widget_get_screen(widget));
#endif
}

// GTK 4 hands X11's Xft.dpi on as it is, in device pixels; GTK 3 has GDK_DPI_SCALE for that.
bool counts_device_pixels(GtkWidget* widget) {
#if GTK_MAJOR_VERSION >= 4 && defined(GDK_WINDOWING_X11)
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
  (void)widget;
  return false;
#endif
}

TextScale text_scale_of(GtkWidget* widget) {
  return text_scale({.dpi = font_dpi(widget),
                     .device_scale = gtk_widget_get_scale_factor(widget),
                     .counts_device_pixels = counts_device_pixels(widget)});
}

void set_zoom_level(WebKitWebView* view) {
  webkit_web_view_set_zoom_level(view, text_scale_of(GTK_WIDGET(view)).zoom_level);
}

void on_resolution_or_scale_changed(GObject*, GParamSpec*, gpointer view) {
  set_zoom_level(WEBKIT_WEB_VIEW(view));
}

// What the monitor the window is on (or else the display's first) leaves to windows: X11's work
// area; on Wayland, which does not tell, the whole monitor.
std::optional<GdkRectangle> work_area(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkRectangle area{};
#if GTK_MAJOR_VERSION >= 4
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_surface(display, surface) : nullptr;
  GObjectPtr<GdkMonitor> first;
  if (monitor == nullptr) {
    first.reset(
        static_cast<GdkMonitor*>(g_list_model_get_item(gdk_display_get_monitors(display), 0)));
    monitor = first.get();
  }
  if (monitor == nullptr) return std::nullopt;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_MONITOR(monitor)) {
    // Deprecated from GTK 4.18 with no successor: GTK 4 has no portable work area.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_x11_monitor_get_workarea(monitor, &area);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return area;
  }
#endif
  gdk_monitor_get_geometry(monitor, &area);
#else
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) return std::nullopt;
  gdk_monitor_get_workarea(monitor, &area);
#endif
  return area;
}

}  // namespace

void follow_text_size(WebKitWebView* view) {
  webkit_workarounds::give_unknown_font_resolution_its_default(
      gtk_widget_get_settings(GTK_WIDGET(view)));
  set_zoom_level(view);
  // WebKit follows both itself, and the zoom level with it. Disconnected when the view goes.
  g_signal_connect_object(gtk_widget_get_settings(GTK_WIDGET(view)), "notify::gtk-xft-dpi",
                          G_CALLBACK(on_resolution_or_scale_changed), view, GConnectFlags{});
  g_signal_connect(view, "notify::scale-factor", G_CALLBACK(on_resolution_or_scale_changed), view);
}

AreaSize page_area_at_text_size(GtkWindow* window, AreaSize page, int bars_height) {
  std::optional<AreaSize> room;
  if (const std::optional<GdkRectangle> area = work_area(window)) {
    room = AreaSize{area->width, area->height - bars_height};
  }
  return page_area(page, text_scale_of(GTK_WIDGET(window)).page_zoom, room);
}

}  // namespace numora
