// From the first line of main until the program can end the way closing its windows ends it, a
// termination signal (SIGTERM, SIGHUP, SIGINT) is only noted: the start-up then stops at its next
// step and the program ends with status 0, having removed what it had made.
#pragma once

namespace numora {

// Notes each of the three signals that is not ignored (a signal ignored at the start, as nohup
// leaves SIGHUP, stays ignored). Blocking calls return early with EINTR on one, so a step that
// waits can stop. Async-signal-safe handlers; idempotent.
void note_termination_signals();

// Whether a termination signal has come since note_termination_signals.
bool termination_requested();

}  // namespace numora
