#include "gtk/drawing_settings.h"

#include <memory>
#include <string>

#include "gtk/gtk_compat.h"

namespace numora {
namespace {

#if GTK_MAJOR_VERSION >= 4
// Adds `flag` to the flag list in environment variable `name`, keeping the user's own flags.
void add_flag(const char* name, const char* flag) {
  const char* list = g_getenv(name);
  if (list == nullptr || *list == '\0') {
    g_setenv(name, flag, TRUE);
    return;
  }
  // GDK splits its flag lists at any of these.
  const std::unique_ptr<gchar*, decltype(&g_strfreev)> flags(g_strsplit_set(list, ",:; ", -1),
                                                             g_strfreev);
  for (gchar** at = flags.get(); *at != nullptr; ++at) {
    if (g_str_equal(*at, flag)) return;
  }
  g_setenv(name, (std::string(list) + "," + flag).c_str(), TRUE);
}
#endif

// The page is drawn without compositing, so nothing in this process needs GL: GTK 4 then skips
// probing for it at start, and Mesa writes no shader cache. GTK 4.16 moved the switch from
// GDK_DEBUG to GDK_DISABLE (and warns of the old one). The GDK_DEBUG branch can go with GTK 4
// before 4.16 (Debian 12's 4.8).
void keep_gtk4_from_gl() {
#if GTK_MAJOR_VERSION >= 4
  if (gtk_get_major_version() > 4 || gtk_get_minor_version() >= 16) {
    add_flag("GDK_DISABLE", "gl");
  } else {
    add_flag("GDK_DEBUG", "gl-disable");
  }
#endif
}

// WebKit reads the variable as set unless its value is "0"; an empty or "0" value is taken for
// the renderer on, as the safer reading.
bool dmabuf_renderer_off() {
  const char* value = g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  return value != nullptr && *value != '\0' && !g_str_equal(value, "0");
}

// With the DMA-BUF renderer off, nothing of this process draws with a GPU, yet two things still
// start Mesa's EGL or GLX in it (libEGL_mesa, swrast_dri, libLLVM: about 10 MB of relocated
// pages): WebKitGTK 2.50 and 2.54 look up the main DRM device for the web processes through an
// EGL display unless a render device is named, and GTK 3 on X11 chooses its visual through GLX.
// Naming /dev/null gives the web processes no GPU device, which they do not use here: the page is
// painted in shared memory (on a machine with a GPU too). A user's own device or GDK_GL wins. To be
// measured again on every WebKitGTK upgrade (it is moving drawing without compositing onto its
// accelerated backing store, which would want the device) and dropped when the DMA-BUF renderer
// is no longer set off.
void keep_mesa_out_while_painting_in_shared_memory() {
  if (!dmabuf_renderer_off()) return;
  const char* device = g_getenv("WEBKIT_WEB_RENDER_DEVICE_FILE");
  if (device == nullptr || *device == '\0') {  // WebKit reads an empty value as none
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", TRUE);
  }
#if GTK_MAJOR_VERSION < 4
  g_setenv("GDK_GL", "disable", FALSE);  // a user's own GL flags may ask for GL on purpose
#endif
}

}  // namespace

void settle_drawing_settings() {
  // The window holds only a menu bar and the web view: GTK 4's cairo renderer shows them with the
  // same pixels as its GL one, without a GL context of its own, and without first trying GL.
  // A renderer the user has chosen still wins.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  keep_gtk4_from_gl();
  // The page is painted on the CPU and shown by a window drawn on the CPU: WebKit handing it over
  // in shared memory rather than in GPU buffers gives the same pixels in about 0.85 of the time to
  // the painted page. Read when the first web view is made; a value the user set still wins.
  // Measured on WebKitGTK 2.50 and 2.54 (docs/performance.md): to be measured again, and dropped
  // if it no longer pays, whenever the page is drawn with compositing.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  keep_mesa_out_while_painting_in_shared_memory();
}

}  // namespace numora
