// The reference the pixel test holds the real window to: a bare window of the shell's own stack
// (GTK and WebKitGTK as the shell is built against them) whose only child is a web view of the
// page area's size, showing the page's files from disk. It draws as the shell chooses to draw
// (the hardware-acceleration policy NEVER, no DMA-BUF renderer; on GTK 4 the cairo renderer and
// no GL) and has nothing else of the shell: no scheme, no menu bar, no policies.
//   bare_page_window FILE-URI
// The page's scripts load its offline jQuery copy from disk with crossorigin="anonymous", which
// file URLs allow one another only when asked.
#include <cstdio>

#include "gtk/gobject_ptr.h"
#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "product.h"

namespace {

struct Page {
  const char* uri;
  int width;
  int height;
};

void on_activate(GtkApplication* app, gpointer data) {
  const auto& page = *static_cast<const Page*>(data);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window, "Bare page");
  gtk_window_set_default_size(window, page.width, page.height);
  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  numora::gtk_compat::window_set_child(window, view);
  numora::gtk_compat::show_window(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.uri);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_page_window FILE-URI\n");
    return 2;
  }
  // The shell's own choices, made the same way before GTK starts.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
#if GTK_MAJOR_VERSION >= 4
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
#endif
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  const numora::WindowDescription main_window = numora::numora_application_context().windows[0];
  Page page{.uri = argv[1], .width = main_window.width, .height = main_window.height};
  numora::GObjectPtr<GtkApplication> app(
      gtk_application_new("org.example.BarePage", G_APPLICATION_NON_UNIQUE));
  g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), &page);
  return g_application_run(G_APPLICATION(app.get()), 0, nullptr);
}
