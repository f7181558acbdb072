// WebKit's sandbox leaves a record folder for each confined process it starts, named after the
// program's own pid, and never removes them; the program does, at exit.
#pragma once

#include <string_view>

namespace numora {

// Whether `name` is the record folder of a process that program `pid` started: webkit-PID-N.
bool is_own_sandbox_record(std::string_view name, long pid) noexcept;

// Removes the records of program `pid` from `.flatpak` in `runtime_folder`, and `.flatpak` once
// it is empty; nothing of any other program. No link is followed and no other file system
// entered: a `.flatpak` or a record that is a link is left as it is, a link inside a record goes
// as a link. Errors are ignored: there is nothing to tell the user at exit.
void remove_own_sandbox_records(const char* runtime_folder, long pid) noexcept;

// Removes the folder `path` with everything in it, on its own file system and following no link
// (a link inside goes as a link); `path` itself is left when it is a link. Errors are ignored.
void remove_folder_tree(const char* path) noexcept;

}  // namespace numora
