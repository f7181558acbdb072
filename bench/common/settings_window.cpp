// The bare window with one WebKitGTK setting, renderer or start-up order changed at a time, to
// find out which settings make the page lighter or faster before any goes into Numora. Built
// twice: on GTK 4 + WebKitGTK 6.0, and with SETTINGS_WINDOW_GTK3 on GTK 3 + WebKitGTK 4.1.
//   settings_window [--env=NAME=VALUE] [--hardware-acceleration=never] [--cache=document-viewer]
//                   [--no-unused-features] [--ephemeral] [--order=ORDER] FILE-URI
// --env sets a variable before GTK starts (GSK_RENDERER=cairo, for instance); the web processes
// inherit it. --no-unused-features turns off WebGL, media, WebAudio, WebRTC, the page cache and
// 2D canvas acceleration, none of which the page uses. --ephemeral gives the view a session that
// keeps nothing on disk. --order: view-first (the default: view made, window shown, page
// loaded), load-first (the page starts loading before the window is shown) or show-first (the
// view is made once the window is mapped).
#ifdef SETTINGS_WINDOW_GTK3
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#else
#include <gtk/gtk.h>
#include <webkit/webkit.h>
#endif

#include <cstdio>
#include <string>

namespace {

enum class Order { kViewFirst, kLoadFirst, kShowFirst };

struct Options {
  bool never_accelerate = false;
  bool document_viewer = false;
  bool no_unused_features = false;
  bool ephemeral = false;
  Order order = Order::kViewFirst;
  std::string uri;
};

GtkWidget* make_view(const Options& options) {
  GtkWidget* view = nullptr;
  if (options.ephemeral) {
#ifdef SETTINGS_WINDOW_GTK3
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    view = webkit_web_view_new_with_context(context);
    g_object_unref(context);
#else
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr));
    g_object_unref(session);
#endif
  } else {
    view = webkit_web_view_new();
  }
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  // The page from disk loads its jQuery with CORS: file URLs must be allowed one another.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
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
  return view;
}

void put_view(GtkWidget* window, GtkWidget* view) {
#ifdef SETTINGS_WINDOW_GTK3
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
#else
  gtk_window_set_child(GTK_WINDOW(window), view);
#endif
}

void show(GtkWidget* window) {
#ifdef SETTINGS_WINDOW_GTK3
  gtk_widget_show_all(window);
#else
  gtk_window_present(GTK_WINDOW(window));
#endif
}

void load(GtkWidget* view, const Options& options) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.uri.c_str());
}

void on_mapped(GtkWidget* window, gpointer data) {
  const auto& options = *static_cast<const Options*>(data);
  GtkWidget* view = make_view(options);
  put_view(window, view);
  load(view, options);
}

void on_activate(GtkApplication* app, gpointer data) {
  const auto& options = *static_cast<const Options*>(data);
  if (options.document_viewer) {
    webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "Settings window");
  gtk_window_set_default_size(GTK_WINDOW(window), 650, 720);
  switch (options.order) {
    case Order::kShowFirst:
      g_signal_connect(window, "map", G_CALLBACK(on_mapped), data);
      show(window);
      break;
    case Order::kLoadFirst: {
      GtkWidget* view = make_view(options);
      load(view, options);
      put_view(window, view);
      show(window);
      break;
    }
    case Order::kViewFirst: {
      GtkWidget* view = make_view(options);
      put_view(window, view);
      show(window);
      load(view, options);
      break;
    }
  }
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
    } else if (arg == "--ephemeral") {
      options.ephemeral = true;
    } else if (arg == "--order=view-first") {
      options.order = Order::kViewFirst;
    } else if (arg == "--order=load-first") {
      options.order = Order::kLoadFirst;
    } else if (arg == "--order=show-first") {
      options.order = Order::kShowFirst;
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
