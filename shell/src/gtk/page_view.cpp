#include "gtk/page_view.h"

#include <stdexcept>

#include "gtk/gtk_compat.h"
#include "gtk/option_menu.h"
#include "gtk/webkit_workarounds.h"
#include "url_path.h"

namespace numora {
namespace {

// The page stays on the application scheme: a dropped file or a link elsewhere never replaces it.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer origin) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && is_within_origin(uri, *static_cast<const std::string*>(origin))) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const WindowDescription& description) {
  GtkWidget* widget = webkit_compat::new_web_view(session);
  if (widget == nullptr) throw std::runtime_error("cannot create the web view");
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Drawn without compositing: the same look (one pixel aside, docs/performance.md), the same
  // picture on every run, and less time and memory at start. Set before the first load.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (description.user_agent) {
    webkit_settings_set_user_agent(settings, description.user_agent->c_str());
  }
  if (description.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};  // what the page leaves unpainted shows the window's own
    webkit_web_view_set_background_color(view, &clear);
  }
  if (!description.file_drop_enabled) webkit_compat::refuse_drops(widget);
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), new std::string(origin),
      [](gpointer kept, GClosure*) { delete static_cast<std::string*>(kept); }, GConnectFlags{});
  webkit_workarounds::hide_inner_text_view(widget);
  show_option_lists(view);
  webkit_workarounds::repaint_whole_on_scale_change(view);
  return widget;
}

}  // namespace numora
