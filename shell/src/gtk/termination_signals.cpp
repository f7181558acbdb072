/*
 * Turns termination signals into main loop callbacks that end the application; one that comes
 * before attach is remembered and acted on after it.
 */
#include "gtk/termination_signals.h"

#include <glib-unix.h>
#include <signal.h>

#include "gtk/application_end.h"

namespace numora {
namespace {

// A signal ignored at start, as nohup does with SIGHUP, stays ignored: g_unix_signal_add would
// replace that.
bool ignored(int signal_number) {
  struct sigaction action = {};
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

QuitOnTerminationSignals::QuitOnTerminationSignals() {
  constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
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
  // Ends from the main loop, not inside attach; this object must outlive that one run.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) {
        end_application(static_cast<QuitOnTerminationSignals*>(self)->app_);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

gboolean QuitOnTerminationSignals::on_signal(gpointer self) {
  auto& signals = *static_cast<QuitOnTerminationSignals*>(self);
  if (signals.app_ != nullptr) {
    end_application(signals.app_);
  } else {
    signals.requested_ = true;
  }
  // Keeps the source, so the destructor still has a valid id to remove.
  return G_SOURCE_CONTINUE;
}

}  // namespace numora
