#include "gtk/drawing_settings.h"

#include <glib.h>

#include "gtk/gtk_workarounds.h"
#include "gtk/webkit_workarounds.h"

namespace numora {

void settle_drawing_settings() {
  // The window holds only a menu bar and the web view: GTK 4's cairo renderer shows them with the
  // same pixels as its GL one, without a GL context of its own, and without first trying GL.
  // A renderer the user has chosen still wins. For as long as the page is drawn without
  // compositing: a page drawn with GL would want GTK's GL renderer too.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  gtk_workarounds::keep_gtk4_from_gl();
  // The page is painted on the CPU and shown by a window drawn on the CPU: WebKit handing it over
  // in shared memory rather than in GPU buffers gives the same pixels in about 0.85 of the time to
  // the painted page. Read when the first web view is made; a value the user set still wins.
  // Measured on WebKitGTK 2.50 and 2.54 (docs/performance.md): to be measured again, and dropped
  // if it no longer pays, whenever the page is drawn with compositing.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  webkit_workarounds::keep_mesa_out_while_painting_in_shared_memory();
}

}  // namespace numora
