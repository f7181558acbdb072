/*
 * Turns SIGTERM, SIGHUP and SIGINT into an orderly end from GLib's main loop: the windows are
 * destroyed, then the application quits. A signal handled before attach is only remembered in
 * `requested_`, and attach then schedules the close.
 */
#include "gtk/termination_signals.h"

#include <glib-unix.h>
#include <signal.h>

#include <memory>

namespace numora {
namespace {

// With no new action given, sigaction only reports the current one.
bool ignored(int signal_number) {
  struct sigaction action = {};
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

struct WindowListFree {
  void operator()(GList* windows) const { g_list_free_full(windows, g_object_unref); }
};

void close_and_quit(GtkApplication* app) {
  // Held, since a window may take others with it.
  const std::unique_ptr<GList, WindowListFree> windows(g_list_copy_deep(
      gtk_application_get_windows(app),
      [](gconstpointer window, gpointer) { return g_object_ref(const_cast<gpointer>(window)); },
      nullptr));
  // Walks the copy, as destroying a window takes it off the application's own list.
  for (GList* window = windows.get(); window != nullptr; window = window->next) {
    gtk_compat::destroy_window(GTK_WINDOW(window->data));
  }
  // Also before the first window exists, or should anything still hold the application.
  g_application_quit(G_APPLICATION(app));
}

}  // namespace

QuitOnTerminationSignals::QuitOnTerminationSignals() {
  constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // An ignore inherited at start, such as nohup's for SIGHUP, stays in force; a GLib source
    // would replace it.
    if (!ignored(kSignals[i])) sources_[i] = g_unix_signal_add(kSignals[i], on_signal, this);
  }
}

QuitOnTerminationSignals::~QuitOnTerminationSignals() {
  for (const guint source : sources_) {
    if (source != 0) g_source_remove(source);
  }
}

void QuitOnTerminationSignals::attach(GtkApplication* app) {
  app_ = app;
  if (!requested_) return;
  // Left to the main loop, so nothing is destroyed inside attach itself.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) {
        close_and_quit(static_cast<QuitOnTerminationSignals*>(self)->app_);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

gboolean QuitOnTerminationSignals::on_signal(gpointer self) {
  auto& signals = *static_cast<QuitOnTerminationSignals*>(self);
  if (signals.app_ != nullptr) {
    close_and_quit(signals.app_);
  } else {
    signals.requested_ = true;
  }
  // Keeps the source, so its id stays valid for the destructor to remove.
  return G_SOURCE_CONTINUE;
}

}  // namespace numora
