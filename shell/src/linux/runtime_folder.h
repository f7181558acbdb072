// Whether the runtime folder the session names can hold this program's sockets and records:
// WebKit's sandbox binds what it finds there, and aborts the program on a path it cannot reach.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace numora {

// The longest runtime folder whose sockets have room: WebKitGTK makes its bus proxies' sockets
// there ("webkitgtk/bus-proxy-XXXXXX", 27 bytes after the folder, and the accessibility bus's
// beside them), and a Unix socket's path ends at 107 bytes. 32 bytes are kept for them.
inline constexpr std::size_t kLongestRuntimeFolder = 107 - 32;

// Why `path` (XDG_RUNTIME_DIR, nullptr when unset) is not a runtime folder of this user's own,
// in a few words; nothing when it is: a real folder that this user owns, can write to and enter,
// that no one else can enter, and whose path leaves its sockets room.
std::optional<std::string> runtime_folder_problem(const char* path);

}  // namespace numora
