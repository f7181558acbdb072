// The signals a desktop sends a program it wants ended (logging out, shutting down, a terminal
// closed, Ctrl+C) end this one as closing its windows does, so that everything it would clean up
// on the way out is cleaned up.
#pragma once

#include <array>

#include "gtk/gtk_compat.h"

namespace numora {

// While it lives, SIGTERM, SIGHUP and SIGINT close every window of `app` and quit it;
// g_application_run then returns 0. A signal ignored when the program started (nohup, a
// background job of a script) stays ignored.
class QuitOnTerminationSignals {
 public:
  explicit QuitOnTerminationSignals(GtkApplication* app);
  QuitOnTerminationSignals(const QuitOnTerminationSignals&) = delete;
  QuitOnTerminationSignals& operator=(const QuitOnTerminationSignals&) = delete;
  ~QuitOnTerminationSignals();

 private:
  std::array<guint, 3> sources_{};
};

}  // namespace numora
