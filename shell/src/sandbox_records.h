// WebKit's sandbox leaves a record folder for each confined process it starts, named after the
// program's own pid, and never removes them; the program does, at exit.
#pragma once

#include <filesystem>
#include <string_view>

namespace numora {

// Whether `name` is the record folder of a process that program `pid` started: webkit-PID-N.
bool is_own_sandbox_record(std::string_view name, long pid);

// Removes `folder`'s records of program `pid`, and `folder` itself once it is empty; nothing of
// any other program. Errors are ignored: there is nothing to tell the user at exit.
void remove_own_sandbox_records(const std::filesystem::path& folder, long pid);

}  // namespace numora
