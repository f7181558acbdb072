// GStreamer as WebKit's processes start it: WebKitGTK 2.52 starts it in the web process at every
// start, page with media or not, and GStreamer then writes its plugin registry into the user's
// cache (~/.cache/gstreamer-1.0/registry.*.bin), which the program has no use for.
#pragma once

namespace numora {

// Keeps GStreamer from keeping a registry, unless the user names one or says otherwise. Before
// the first web view is made: the web processes take it from this process's environment.
void settle_gstreamer_settings();

}  // namespace numora
