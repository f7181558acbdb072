#include "gtk/page_view.h"

#include <chrono>
#include <stdexcept>

#include "restart_budget.h"
#include "url_path.h"

namespace numora {
namespace {

struct PageState {
  std::string origin;
  std::string address;
  // A page that keeps killing its process is not restarted in a tight loop.
  RestartBudget restarts{3, std::chrono::seconds(30)};
};

PageState& state_of(WebKitWebView* view) {
  return *static_cast<PageState*>(g_object_get_data(G_OBJECT(view), "numora-page"));
}

// The page stays on the application scheme: a dropped file or a link elsewhere never replaces it.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && is_within_origin(uri, state_of(view).origin)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A crash, the memory limit or a kill: the page comes back as it is at load.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  if (state_of(view).restarts.allow_restart(RestartBudget::Clock::now())) load_page(view);
}

}  // namespace

GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const std::string& page_address, const WindowDescription& description) {
  GtkWidget* widget = webkit_compat::new_web_view(session);
  if (widget == nullptr) throw std::runtime_error("cannot create the web view");
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  g_object_set_data_full(G_OBJECT(view), "numora-page",
                         new PageState{.origin = origin, .address = page_address},
                         [](gpointer state) { delete static_cast<PageState*>(state); });

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  if (description.user_agent) {
    webkit_settings_set_user_agent(settings, description.user_agent->c_str());
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  return widget;
}

void load_page(WebKitWebView* view) {
  webkit_web_view_load_uri(view, state_of(view).address.c_str());
}

}  // namespace numora
