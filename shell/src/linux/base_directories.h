// The user's base directories as GLib, GTK and WebKit will read them. WebKit's sandbox binds
// folders under them and aborts the program on a path it cannot bind (XDG_CACHE_HOME=/dev/null:
// "/dev/null/fontconfig").
#pragma once

#include <string>
#include <vector>

namespace numora {

// Whether `value` can stand for a base directory: unset or empty (the default then serves), or an
// absolute path to a folder or to nothing yet (made when first needed).
bool usable_base_directory(const char* value);

// Takes XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and XDG_STATE_HOME out of the environment
// where they are not usable, as the base-directory rules say for relative ones, so that the
// defaults serve. Before anything reads them, and while no other thread runs. Returns the names
// taken out.
std::vector<std::string> drop_unusable_base_directories();

}  // namespace numora
