// Whether the runtime folder the session names can hold this program's sockets and records:
// WebKit's sandbox binds what it finds there, and aborts the program on a path it cannot reach.
#pragma once

#include <optional>
#include <string>

namespace numora {

// Why `path` (XDG_RUNTIME_DIR, nullptr when unset) is not a runtime folder of this user's own,
// in a few words; nothing when it is: a real folder that this user owns, can write to and enter,
// and that no one else can enter.
std::optional<std::string> runtime_folder_problem(const char* path);

}  // namespace numora
