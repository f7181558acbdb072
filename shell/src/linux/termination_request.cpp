/*
 * Turns three signals into one flag for the start-up to poll; once set, it stays set.
 */
#include "linux/termination_request.h"

#include <signal.h>

#include <array>

namespace numora {
namespace {

// Of this type because a handler may interrupt the code that reads it.
volatile sig_atomic_t requested = 0;

void on_signal(int /*signal_number*/) { requested = 1; }

}  // namespace

void note_termination_signals() {
  for (const int signal_number : std::array{SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction current = {};
    // The null new action makes this call only read the present one.
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction noting = {};
    noting.sa_handler = on_signal;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = 0;  // no SA_RESTART: a waiting step sees EINTR
    sigaction(signal_number, &noting, nullptr);
  }
}

bool termination_requested() { return requested != 0; }

}  // namespace numora
