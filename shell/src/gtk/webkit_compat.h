// The few calls where WebKitGTK 4.1 (on GTK 3) and 6.0 (on GTK 4) differ: the header, and where
// a web view's website data and network settings live.
#pragma once

#include <gtk/gtk.h>

#if GTK_MAJOR_VERSION >= 4
#include <webkit/webkit.h>
#else
#include <webkit2/webkit2.h>
#endif

#include "gtk/gobject_ptr.h"

namespace numora::webkit_compat {

// Where the shell's web views keep their website data: in memory only, gone at exit.
struct WebSession {
  GObjectPtr<WebKitWebContext> context;  // 4.1 only; 6.0 uses the default context
#if GTK_MAJOR_VERSION >= 4
  GObjectPtr<WebKitNetworkSession> network;
#endif
};

inline WebSession new_ephemeral_session() {
  WebSession session;
#if GTK_MAJOR_VERSION >= 4
  session.network.reset(webkit_network_session_new_ephemeral());
#else
  session.context.reset(webkit_web_context_new_ephemeral());
  // 6.0 always confines its web processes; 4.1 does only when asked, before the first one starts.
  webkit_web_context_set_sandbox_enabled(session.context.get(), TRUE);
#endif
  return session;
}

// The context the application scheme is registered on.
inline WebKitWebContext* web_context(const WebSession& session) {
#if GTK_MAJOR_VERSION >= 4
  (void)session;
  return webkit_web_context_get_default();
#else
  return session.context.get();
#endif
}

inline GtkWidget* new_web_view(const WebSession& session) {
#if GTK_MAJOR_VERSION >= 4
  return GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.network.get(), nullptr));
#else
  return webkit_web_view_new_with_context(session.context.get());
#endif
}

}  // namespace numora::webkit_compat
