// The signals a desktop sends a program it wants ended (logging out, shutting down, a terminal
// closed, Ctrl+C) end this one as closing its windows does, so that everything it would clean up
// on the way out is cleaned up.
#pragma once

#include <array>

#include "gtk/gtk_compat.h"

namespace numora {

// Made first thing, so that no signal finds the default action: SIGTERM, SIGHUP and SIGINT then
// close every window of the application given to `attach` and quit it, and g_application_run
// returns 0; one that came before `attach` does so as soon as the main loop runs. A signal
// ignored when the program started (nohup, a background job of a script) stays ignored.
class QuitOnTerminationSignals {
 public:
  QuitOnTerminationSignals();
  QuitOnTerminationSignals(const QuitOnTerminationSignals&) = delete;
  QuitOnTerminationSignals& operator=(const QuitOnTerminationSignals&) = delete;
  ~QuitOnTerminationSignals();

  void attach(GtkApplication* app);

 private:
  static gboolean on_signal(gpointer self);

  GtkApplication* app_ = nullptr;
  bool requested_ = false;  // a signal came before there was an application to quit
  std::array<guint, 3> sources_{};
};

}  // namespace numora
