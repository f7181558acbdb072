// What WebKit's sandbox leaves of this program in the runtime folder goes when the program ends,
// on the way out of the shell; what it left of programs that ended otherwise (killed, crashed,
// their display lost: GDK then ends the process with _exit) goes when the next one starts.
// WebKitGTK 2.50 and 2.54 leave them: this can go once WebKit removes its own.
#pragma once

#include "linux/private_runtime_folder.h"

namespace numora {

// The records of programs that no longer run go when this is made, before any web process
// starts; this program's own when it goes, at the end of the shell's run. Both in the runtime
// folder the program runs with, which outlives this.
class SandboxRecordsRemoval {
 public:
  explicit SandboxRecordsRemoval(const PrivateRuntimeFolder& runtime_folder) noexcept;
  SandboxRecordsRemoval(const SandboxRecordsRemoval&) = delete;
  SandboxRecordsRemoval& operator=(const SandboxRecordsRemoval&) = delete;
  ~SandboxRecordsRemoval();

 private:
  const PrivateRuntimeFolder& runtime_folder_;
};

}  // namespace numora
