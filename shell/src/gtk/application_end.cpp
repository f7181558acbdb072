/*
 * Destroys the application's windows from a referenced snapshot of its list, then quits.
 */
#include "gtk/application_end.h"

#include <memory>

namespace numora {
namespace {

struct WindowListFree {
  void operator()(GList* windows) const { g_list_free_full(windows, g_object_unref); }
};

}  // namespace

void end_application(GtkApplication* app) {
  // Held, since a window may take others with it.
  const std::unique_ptr<GList, WindowListFree> windows(g_list_copy_deep(
      gtk_application_get_windows(app),
      [](gconstpointer window, gpointer) { return g_object_ref(const_cast<gpointer>(window)); },
      nullptr));
  // GTK drops a destroyed window from the application's own list, so walking that list directly
  // could follow a freed node.
  for (GList* window = windows.get(); window != nullptr; window = window->next) {
    gtk_compat::destroy_window(GTK_WINDOW(window->data));
  }
  g_application_quit(G_APPLICATION(app));
}

}  // namespace numora
