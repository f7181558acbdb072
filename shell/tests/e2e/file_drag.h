// A file dragged onto a window and dropped there over XDND, as a file manager offers one, from a
// window of the test's own X connection; the program's main loop turns meanwhile.
#pragma once

#include <functional>
#include <string>

#include "x_window.h"

namespace numora::e2e {

enum class DropAnswer { kTaken, kRefused, kNoAnswer };

// Turns the main loop until done() holds; false when its bound ran out first.
using TurnUntil = std::function<bool(const std::function<bool()>& done)>;

// Offers `uri` as a text/uri-list over `target` at (x, y) on the screen and, once the window has
// answered that, drops it there: what the window says when the drop has finished.
DropAnswer drop_file(const XConnection& x, XWindowId target, int x_on_screen, int y_on_screen,
                     const std::string& uri, const TurnUntil& turn_until);

}  // namespace numora::e2e
