#include "gtk/webkit_workarounds.h"

namespace numora::webkit_workarounds {
namespace {

// The first WebKitGTK seen to repaint the whole page at a new scale by itself (2.54.2 and 2.54.5;
// 2.50.6 and 2.52.6 do not).
constexpr unsigned kRepaintsWholeAtNewScaleFrom[] = {2, 54};

bool older_than(const unsigned (&version)[2]) {
  const unsigned major = webkit_get_major_version();
  return major < version[0] || (major == version[0] && webkit_get_minor_version() < version[1]);
}

// A new background colour makes WebKit repaint the whole view: a colour one step off in red,
// then at once the view's own again, both sent after WebKit's new scale.
void on_scale_factor_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  GdkRGBA colour{};
  webkit_web_view_get_background_color(view, &colour);
  GdkRGBA nudged = colour;
  nudged.red += colour.red > 0.5 ? -1.0 / 255 : 1.0 / 255;
  webkit_web_view_set_background_color(view, &nudged);
  webkit_web_view_set_background_color(view, &colour);
}

// WebKit reads the variable as set unless its value is "0"; an empty or "0" value is taken for
// the renderer on, as the safer reading.
bool dmabuf_renderer_off() {
  const char* value = g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  return value != nullptr && *value != '\0' && !g_str_equal(value, "0");
}

}  // namespace

void repaint_whole_on_scale_change(WebKitWebView* view) {
  if (!older_than(kRepaintsWholeAtNewScaleFrom)) return;
  g_signal_connect(view, "notify::scale-factor", G_CALLBACK(on_scale_factor_changed), nullptr);
}

// The page's keys go to the web view itself, which hands each of them to that view as well, to
// learn the key's editing command from its key bindings; the view's buffer takes none of their
// text (kept, a screen reader would hear it as the view's text changing), while the view stays
// editable: read-only, GTK 4.18's view no longer names Cut.
void hide_inner_text_view(GtkWidget* view) {
#if GTK_MAJOR_VERSION >= 4
  // GTK sets the state anew whenever the text view is shown, and WebKit may make the view only
  // once the web view is shown (GTK 4.18), so both are looked at again then.
  static constexpr auto hide = +[](GtkWidget* widget) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
  };
  static constexpr auto hide_children = +[](GtkWidget* view) {
    for (GtkWidget* child = gtk_widget_get_first_child(view); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (!GTK_IS_TEXT_VIEW(child)) continue;
      hide(child);
      if (g_signal_handler_find(child, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                reinterpret_cast<gpointer>(hide), nullptr) != 0) {
        continue;  // taken care of already
      }
      gtk_widget_set_focusable(child, FALSE);
      g_signal_connect(child, "map", G_CALLBACK(hide), nullptr);
      g_signal_connect(child, "notify::visible",
                       G_CALLBACK(+[](GtkWidget* widget, GParamSpec*) { hide(widget); }), nullptr);
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(child)), "insert-text",
                       G_CALLBACK(+[](GtkTextBuffer* buffer, GtkTextIter*, char*, int, gpointer) {
                         g_signal_stop_emission_by_name(buffer, "insert-text");
                       }),
                       nullptr);
    }
  };
  hide_children(view);
  g_signal_connect(view, "map", G_CALLBACK(hide_children), nullptr);
#else
  // WebKitGTK 4.1 has no such view.
  (void)view;
#endif
}

void keep_gstreamer_registry_unwritten() {
  if (g_getenv("GST_REGISTRY") != nullptr) return;
  g_setenv("GST_REGISTRY_DISABLE", "yes", FALSE);
}

// Naming /dev/null gives the web processes no GPU device, which they do not use here: the page is
// painted in shared memory (on a machine with a GPU too). A user's own device or GDK_GL wins.
void keep_mesa_out_while_painting_in_shared_memory() {
  if (!dmabuf_renderer_off()) return;
  const char* device = g_getenv("WEBKIT_WEB_RENDER_DEVICE_FILE");
  if (device == nullptr || *device == '\0') {  // WebKit reads an empty value as none
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", TRUE);
  }
#if GTK_MAJOR_VERSION < 4
  g_setenv("GDK_GL", "disable", FALSE);  // a user's own GL flags may ask for GL on purpose
#endif
}

void give_unknown_font_resolution_its_default(GtkSettings* settings) {
#if GTK_MAJOR_VERSION >= 4
  int dpi = 0;  // in 1024ths
  g_object_get(settings, "gtk-xft-dpi", &dpi, nullptr);
  if (dpi <= 0) g_object_set(settings, "gtk-xft-dpi", 96 * 1024, nullptr);
#else
  (void)settings;  // GTK 3 still reads GSettings
#endif
}

}  // namespace numora::webkit_workarounds
