/*
 * Turns the registry off by environment variable, keeping values already set.
 */
#include "gtk/gstreamer_settings.h"

#include <glib.h>

namespace numora {

void settle_gstreamer_settings() {
  if (g_getenv("GST_REGISTRY") != nullptr) return;
  g_setenv("GST_REGISTRY_DISABLE", "yes", FALSE);
}

}  // namespace numora
