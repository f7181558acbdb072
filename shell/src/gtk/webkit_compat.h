// The few calls where WebKitGTK 4.1 (on GTK 3) and 6.0 (on GTK 4) differ: the header, where a
// web view's website data and network settings live, and how a page's script messages arrive.
#pragma once

#include <gtk/gtk.h>

#if GTK_MAJOR_VERSION >= 4
#include <webkit/webkit.h>
#else
#include <webkit2/webkit2.h>
#endif

#include <optional>
#include <string>
#include <vector>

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

// The view takes no drop: 4.1 makes it a GTK 3 drop site, which is undone; 6.0 gives it drop
// targets, which are taken off it (a target left on with no events still takes the drag as the
// pointer enters). WebKit may still touch them as the view goes, so the view keeps them to the end.
inline void refuse_drops(GtkWidget* view) {
#if GTK_MAJOR_VERSION >= 4
  std::vector<GObjectPtr<GtkEventController>> targets;
  const GObjectPtr<GListModel> controllers(gtk_widget_observe_controllers(view));
  for (guint i = 0; i < g_list_model_get_n_items(controllers.get()); ++i) {
    GObjectPtr<GtkEventController> controller(
        static_cast<GtkEventController*>(g_list_model_get_item(controllers.get(), i)));
    if (GTK_IS_DROP_TARGET_ASYNC(controller.get()) || GTK_IS_DROP_TARGET(controller.get())) {
      targets.push_back(std::move(controller));
    }
  }
  for (const GObjectPtr<GtkEventController>& target : targets) {
    gtk_widget_remove_controller(view, target.get());
  }
  using Kept = std::vector<GObjectPtr<GtkEventController>>;
  g_object_set_data_full(G_OBJECT(view), "numora-refused-drop-targets",
                         new Kept(std::move(targets)),
                         [](gpointer kept) { delete static_cast<Kept*>(kept); });
#else
  gtk_drag_dest_unset(view);
#endif
}

// The text of a script's value, when it is a string.
inline std::optional<std::string> string_of(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) return std::nullopt;
  const CharPtr text(jsc_value_to_string(value));
  return std::string(text.get());
}

// Calls `on_message(text, data)` with each string the page's script in `world` posts to
// `window.webkit.messageHandlers.NAME`; 4.1 wraps the value in a result of its own.
using MessageHandler = void (*)(const char* text, gpointer data);

namespace detail {
struct Receiver {
  MessageHandler on_message;
  gpointer data;
};
inline void deliver(JSCValue* value, gpointer receiver) {
  const std::optional<std::string> text = string_of(value);
  if (!text) return;
  const auto& to = *static_cast<Receiver*>(receiver);
  to.on_message(text->c_str(), to.data);
}
}  // namespace detail

inline void receive_messages(WebKitWebView* view, const char* name, const char* world,
                             MessageHandler on_message, gpointer data) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  const std::string signal = std::string("script-message-received::") + name;
  auto* receiver = new detail::Receiver{on_message, data};
  auto free_receiver = [](gpointer kept, GClosure*) {
    delete static_cast<detail::Receiver*>(kept);
  };
#if GTK_MAJOR_VERSION >= 4
  webkit_user_content_manager_register_script_message_handler(manager, name, world);
  g_signal_connect_data(manager, signal.c_str(),
                        G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer kept) {
                          detail::deliver(value, kept);
                        }),
                        receiver, free_receiver, GConnectFlags{});
#else
  webkit_user_content_manager_register_script_message_handler_in_world(manager, name, world);
  g_signal_connect_data(
      manager, signal.c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer kept) {
        detail::deliver(webkit_javascript_result_get_js_value(result), kept);
      }),
      receiver, free_receiver, GConnectFlags{});
#endif
}

}  // namespace numora::webkit_compat
