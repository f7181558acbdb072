// The shell's own message in a dead page's place, drawn by the toolkit: what happened, when the
// page is loaded again, and a button that loads it at once.
#pragma once

#include <chrono>

#include "gtk/gtk_compat.h"

namespace numora {

struct StoppedMessage {
  GtkWidget* box = nullptr;     // holds the rest
  GtkWidget* notice = nullptr;  // the line that says when
  GtkWidget* button = nullptr;
};

// The message's widgets, not yet in any window; the button calls `load_now(owner)` for as long
// as `owner` lives.
StoppedMessage new_stopped_message(GObject* owner, void (*load_now)(GObject* owner));

// Says that the page is loaded again `left` from now.
void say_when(const StoppedMessage& message, std::chrono::steady_clock::duration left);

}  // namespace numora
