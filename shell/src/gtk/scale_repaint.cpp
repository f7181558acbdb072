#include "gtk/scale_repaint.h"

namespace numora {
namespace {

// Drawn without compositing (the shell's settings, page_view.cpp and gtk_window_shell.cpp),
// WebKitGTK 2.50 repaints only part of the page at a new scale, and the rest of the view stays
// blank until a resize. A new background colour makes WebKit repaint the whole view: a colour
// one step off in red, then at once the view's own again, both sent after WebKit's new scale.
// Seen on 2.50 and 2.54; can go once the monitor_scale tests pass without it.
void on_scale_factor_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  GdkRGBA colour{};
  webkit_web_view_get_background_color(view, &colour);
  GdkRGBA nudged = colour;
  nudged.red += colour.red > 0.5 ? -1.0 / 255 : 1.0 / 255;
  webkit_web_view_set_background_color(view, &nudged);
  webkit_web_view_set_background_color(view, &colour);
}

}  // namespace

void repaint_whole_on_scale_change(WebKitWebView* view) {
  g_signal_connect(view, "notify::scale-factor", G_CALLBACK(on_scale_factor_changed), nullptr);
}

}  // namespace numora
