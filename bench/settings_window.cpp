// The bare window with one WebKitGTK setting or renderer changed at a time, to find out which
// settings make the page lighter or faster before any goes into Numora.
//   settings_window [--env=NAME=VALUE] [--hardware-acceleration=never] [--cache=document-viewer]
//                   [--no-unused-features] FILE-URI
// --env sets a variable before GTK starts (GSK_RENDERER=cairo, for instance); the web processes
// inherit it. --no-unused-features turns off WebGL, media, WebAudio, WebRTC, the page cache and
// 2D canvas acceleration, none of which the page uses.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Options {
  bool never_accelerate = false;
  bool document_viewer = false;
  bool no_unused_features = false;
  std::string uri;
};

void on_activate(GtkApplication* app, gpointer data) {
  const auto& options = *static_cast<const Options*>(data);
  if (options.document_viewer) {
    webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "Settings window");
  gtk_window_set_default_size(GTK_WINDOW(window), 650, 720);
  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  if (options.never_accelerate) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (options.no_unused_features) {
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  }
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.uri.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--env=") && arg.find('=', 6) != std::string::npos) {
      const std::size_t eq = arg.find('=', 6);
      g_setenv(arg.substr(6, eq - 6).c_str(), arg.substr(eq + 1).c_str(), TRUE);
    } else if (arg == "--hardware-acceleration=never") {
      options.never_accelerate = true;
    } else if (arg == "--cache=document-viewer") {
      options.document_viewer = true;
    } else if (arg == "--no-unused-features") {
      options.no_unused_features = true;
    } else if (!arg.starts_with("--") && options.uri.empty()) {
      options.uri = arg;
    } else {
      std::fprintf(stderr, "settings_window: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (options.uri.empty()) {
    std::fprintf(stderr, "usage: settings_window [options] FILE-URI\n");
    return 2;
  }
  GtkApplication* app = gtk_application_new("org.example.SettingsWindow", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &options);
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_object_unref(app);
  return status;
}
