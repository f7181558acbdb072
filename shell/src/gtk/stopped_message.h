// The shell's own message in a dead page's place, drawn by the toolkit: what happened, when the
// page is loaded again (counted down each second), and a button that loads it at once.
#pragma once

#include <chrono>

#include "gtk/gtk_compat.h"

namespace numora {

// A message, not shown yet; its button calls `load_now(owner)`, for as long as `owner` lives.
GtkWidget* new_stopped_message(GObject* owner, void (*load_now)(GObject* owner));

// Shows the message, saying that the page is loaded again at `reload_at` and counting down to
// it, and gives its button the keyboard focus.
void show_stopped_message(GtkWidget* message, std::chrono::steady_clock::time_point reload_at);

// Hides the message and stops its count.
void hide_stopped_message(GtkWidget* message);

}  // namespace numora
