// What WebKit's sandbox leaves of this program in the user's runtime folder (the cache folder
// when there is none) goes when the program ends, on the way out of the shell; what it left of
// programs that ended otherwise (killed, crashed, their display lost: GDK then ends the process
// with _exit) goes when the next one starts.
#pragma once

#include <string>

namespace numora {

// Removes the records of programs that no longer run; before any web process starts, once the
// runtime folder is settled. WebKitGTK 2.50 and 2.54 leave them: this and the removal at exit can
// go once WebKit removes its own.
void remove_ended_programs_records() noexcept;

// A folder of the program's own that goes, whole, with the records.
void remove_with_records(std::string folder);

// This program's records, and the folder given to remove_with_records, go when it goes, at the
// end of the shell's run; a folder of the program's own once WebKit's helper processes, which may
// still write into it, are ended.
struct SandboxRecordsRemoval {
  SandboxRecordsRemoval() = default;
  SandboxRecordsRemoval(const SandboxRecordsRemoval&) = delete;
  SandboxRecordsRemoval& operator=(const SandboxRecordsRemoval&) = delete;
  ~SandboxRecordsRemoval();
};

}  // namespace numora
