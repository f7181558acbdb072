// What the shell does only because of how WebKitGTK behaves: each function is a row of the
// workaround table in docs/platforms.md, which says who needs it and when it can go.
#pragma once

#include "gtk/webkit_compat.h"

namespace numora::webkit_workarounds {

// WebKitGTK before 2.54, drawn without compositing, repaints only part of the page at a new
// scale. Has WebKit draw all of `view` again at each change of its scale factor. Called once the
// view exists: WebKit's own reaction to the change, connected when the view was made, runs first.
void repaint_whole_on_scale_change(WebKitWebView* view);

// WebKitGTK 6.0 keeps a nameless, focusable text view inside the web view, which is handed every
// key: out of the focus chain and the accessible tree, its buffer kept empty.
void hide_inner_text_view(GtkWidget* view);

// WebKitGTK 2.52 starts GStreamer in the web process at every start, and GStreamer writes its
// registry into the user's cache: no registry is kept unless the user names one. Before the
// first web view: the web processes take it from this process's environment.
void keep_gstreamer_registry_unwritten();

// With the DMA-BUF renderer off, WebKitGTK looks up a DRM device through EGL, and GTK 3 chooses
// its visual through GLX, though nothing of this process draws with GL: neither does so unless
// the user asks. Before GTK starts and before the first web view.
void keep_mesa_out_while_painting_in_shared_memory();

// GTK 4.21 and later know no font resolution on Wayland without a settings portal, and WebKitGTK
// 2.52 then draws no page under sway: unknown is taken for the normal 96 dpi.
void give_unknown_font_resolution_its_default(GtkSettings* settings);

}  // namespace numora::webkit_workarounds
