/*
 * Text posted to numoraAnnounce in the shell's script world reaches a captureless handler, which
 * announces it on the view itself.
 */
#include "gtk/result_announcer.h"

#include "gtk/gtk_compat.h"
#include "gtk/shell_script.h"

namespace numora {

void announce_results(WebKitWebView* view) {
  add_shell_script(view, "/announce.js");
  webkit_compat::receive_messages(
      view, "numoraAnnounce", kShellWorld,
      [](const char* text, gpointer widget) { gtk_compat::announce(GTK_WIDGET(widget), text); },
      view);
}

}  // namespace numora
