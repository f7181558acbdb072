// What WebKit's sandbox leaves of this program in the user's runtime folder (the cache folder
// when there is none) goes when the program ends: on the way out of the shell, and just before
// GDK ends the process because its display is gone.
#pragma once

#include <string>

#include "gtk/gtk_compat.h"

namespace numora {

// Removes this program's sandbox records, and the folder given to remove_with_records; once per
// process, later calls do nothing.
void remove_sandbox_records_once() noexcept;

// A folder of the program's own that goes, whole, with the records.
void remove_with_records(std::string folder);

// When it goes, at the end of the shell's run; with a folder of the program's own to remove, once
// WebKit's helper processes, which may still write into it, are ended.
struct SandboxRecordsRemoval {
  SandboxRecordsRemoval() = default;
  SandboxRecordsRemoval(const SandboxRecordsRemoval&) = delete;
  SandboxRecordsRemoval& operator=(const SandboxRecordsRemoval&) = delete;
  ~SandboxRecordsRemoval();
};

// While it lives, a lost connection to `display` first removes the records: GDK then ends the
// process with _exit(1), which runs no destructor and no atexit handler. On X11 every lost
// connection is caught (Xlib's fatal I/O error handler, GDK's own called after); on Wayland a
// compositor that hangs up between two turns of the main loop, which is when it is idle.
class SandboxRecordsRemovalOnLostDisplay {
 public:
  explicit SandboxRecordsRemovalOnLostDisplay(GdkDisplay* display);
  SandboxRecordsRemovalOnLostDisplay(const SandboxRecordsRemovalOnLostDisplay&) = delete;
  SandboxRecordsRemovalOnLostDisplay& operator=(const SandboxRecordsRemovalOnLostDisplay&) = delete;
  ~SandboxRecordsRemovalOnLostDisplay();

 private:
  bool x11_ = false;
  guint hang_up_watch_ = 0;
};

}  // namespace numora
