// A preload shim for the start-up timeline: stamps, on CLOCK_MONOTONIC, the moments a program
// passes through the GTK and WebKitGTK calls that mark the way to a painted page, and appends
// them to the file named by NUMORA_TIMELINE_LOG as "seconds pid event". Only observes: every
// wrapped call goes on to the real one unchanged.
//   LD_PRELOAD=libtimeline_shim.so NUMORA_TIMELINE_LOG=FILE PROGRAM
// Inherited by the processes WebKit starts (in a sandboxed web process its path is not mounted
// and the loader skips it). Includes no GTK or WebKit header and links neither, so one shim serves
// GTK 3 and GTK 4 programs alike: the wrapped calls take the same arguments on both, save
// gtk_init_check, whose two arguments on GTK 3 are passed through untouched.
#include <dlfcn.h>
#include <gio/gio.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void stamp(const char* event, const char* detail = "") {
  const char* path = std::getenv("NUMORA_TIMELINE_LOG");
  if (path == nullptr) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%ld.%09ld %d %s%s%s\n", static_cast<long>(ts.tv_sec), ts.tv_nsec, getpid(),
                 event, *detail ? " " : "", detail);
    std::fclose(out);
  }
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void on_loaded() {
  char comm[64] = "";
  if (FILE* f = std::fopen("/proc/self/comm", "r")) {
    if (std::fgets(comm, sizeof comm, f)) comm[std::strcspn(comm, "\n")] = '\0';
    std::fclose(f);
  }
  stamp("libraries-loaded", comm);
}

void on_map(gpointer, gpointer) { stamp("window-mapped"); }

// Connected after the application's own handlers: runs once registration and start-up are done.
void on_startup(gpointer, gpointer) { stamp("application-started"); }

void on_load_changed(gpointer, int event, gpointer) {
  static const char* names[] = {"load-started", "load-redirected", "load-committed",
                                "load-finished"};
  if (event >= 0 && event < 4) stamp(names[event]);
}

}  // namespace

extern "C" {

gboolean gtk_init_check(gpointer argc, gpointer argv) {
  stamp("gtk-init-begin");
  const gboolean ok = real<gboolean (*)(gpointer, gpointer)>("gtk_init_check")(argc, argv);
  stamp("gtk-init-end");
  return ok;
}

int g_application_run(GApplication* app, int argc, char** argv) {
  stamp("application-run");
  g_signal_connect(app, "startup", G_CALLBACK(on_startup), nullptr);
  return real<int (*)(GApplication*, int, char**)>("g_application_run")(app, argc, argv);
}

// The web view is made with webkit_web_view_new, with a context (WebKitGTK 4.1) or through
// g_object_new (6.0); its settings are asked for right after in every program measured.
gpointer webkit_web_view_new() {
  gpointer view = real<gpointer (*)()>("webkit_web_view_new")();
  stamp("web-view-made");
  return view;
}

gpointer webkit_web_view_new_with_context(gpointer context) {
  gpointer view = real<gpointer (*)(gpointer)>("webkit_web_view_new_with_context")(context);
  stamp("web-view-made");
  return view;
}

gpointer webkit_web_view_get_settings(gpointer view) {
  stamp("web-view-made");
  return real<gpointer (*)(gpointer)>("webkit_web_view_get_settings")(view);
}

void gtk_window_present(gpointer window) {
  stamp("window-present");
  g_signal_connect(window, "map", G_CALLBACK(on_map), nullptr);
  real<void (*)(gpointer)>("gtk_window_present")(window);
}

void gtk_widget_show_all(gpointer widget) {
  g_signal_connect(widget, "map", G_CALLBACK(on_map), nullptr);
  real<void (*)(gpointer)>("gtk_widget_show_all")(widget);
}

void webkit_web_view_load_uri(gpointer view, const gchar* uri) {
  stamp("load-uri");
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  real<void (*)(gpointer, const gchar*)>("webkit_web_view_load_uri")(view, uri);
}

GSubprocess* g_subprocess_launcher_spawnv(GSubprocessLauncher* launcher, const gchar* const* argv,
                                          GError** error) {
  // The process started: its program, or for bwrap the program it runs in the sandbox.
  const char* what = argv[0];
  for (const gchar* const* a = argv; *a; ++a) {
    if (std::strstr(*a, "WebKit") || std::strstr(*a, "dbus-proxy")) what = *a;
  }
  const char* base = std::strrchr(what, '/');
  char detail[256];
  std::snprintf(detail, sizeof detail, "%s%s", base ? base + 1 : what,
                std::strstr(argv[0], "bwrap") ? " (in bwrap)" : "");
  stamp("spawn", detail);
  return real<GSubprocess* (*)(GSubprocessLauncher*, const gchar* const*, GError**)>(
      "g_subprocess_launcher_spawnv")(launcher, argv, error);
}

}  // extern "C"
