// The application's window: the menu bar above the page, the page's web view and, while a page
// that keeps dying waits to come back, the shell's message in its place. The window owns all of
// its state: the page, its restarts, the one timer of a wait, the focus wrap and its actions.
#pragma once

#include <string>

#include "app_context.h"
#include "gtk/gtk_compat.h"
#include "gtk/webkit_compat.h"
#include "restart_budget.h"

G_BEGIN_DECLS
G_DECLARE_FINAL_TYPE(NumoraWindow, numora_window, NUMORA, WINDOW, GtkApplicationWindow)
G_END_DECLS

namespace numora {

// What every window of the application shares.
struct WindowSetup {
  const webkit_compat::WebSession& session;
  const std::string& origin;  // the page never leaves it
  GMenuModel* menu;
  RestartPolicy restarts;  // how its page comes back from the deaths of its process
};

// A new window of `app` as `description` asks, shown unless it says otherwise, with its page at
// `page_address` not loaded yet: load_page starts it.
NumoraWindow* new_shell_window(GtkApplication* app, const WindowSetup& setup,
                               const WindowDescription& description,
                               const std::string& page_address);

WebKitWebView* page_view(NumoraWindow* window);

// Loads the page anew, in its state at load.
void load_page(NumoraWindow* window);

// Gives the page a new web process, with what the user typed, chose and was shown kept.
void renew_page_process(NumoraWindow* window);

// When the message stands in the page's place: the page comes back now (the program was started
// again, or the message's button pressed), without waiting any longer.
void bring_page_back_now(NumoraWindow* window);

}  // namespace numora
