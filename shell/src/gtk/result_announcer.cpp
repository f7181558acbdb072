#include "gtk/result_announcer.h"

#include "gtk/gtk_compat.h"
#include "gtk/shell_script.h"

namespace numora {

void announce_results(WebKitWebView* view) {
  constexpr const char* kWorld = "numora-announce";
  add_shell_script(view, "/announce.js", kWorld);
  webkit_compat::receive_messages(
      view, "numoraAnnounce", kWorld,
      [](const char* text, gpointer widget) { gtk_compat::announce(GTK_WIDGET(widget), text); },
      view);
}

}  // namespace numora
