#include "gtk/page_view.h"

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "gtk/gtk_compat.h"
#include "gtk/scale_repaint.h"
#include "gtk/stopped_message.h"
#include "url_path.h"

namespace numora {
namespace {

struct PageState {
  PageState(std::string page_origin, std::string page_address)
      : origin(std::move(page_origin)), address(std::move(page_address)) {}
  PageState(const PageState&) = delete;
  PageState& operator=(const PageState&) = delete;
  ~PageState() {
    if (retry != 0) g_source_remove(retry);
  }

  std::string origin;
  std::string address;
  RestartBudget restarts;
  guint retry = 0;               // the timer that brings the page back, while the message stands
  GtkWidget* message = nullptr;  // made the first time it is needed, beside the view in its box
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

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "its web process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "its web process exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "its web process was ended";
  }
  return "its web process ended";
}

// The message in the page's place until `reload_at`: the view is hidden, so it neither shows its
// last frame nor takes a key.
void show_message(WebKitWebView* view, RestartBudget::Clock::time_point reload_at) {
  PageState& state = state_of(view);
  if (state.message == nullptr) {
    GtkWidget* box = gtk_widget_get_parent(GTK_WIDGET(view));
    if (box == nullptr) return;
    state.message = new_stopped_message(
        G_OBJECT(view), [](GObject* owner) { bring_page_back_now(WEBKIT_WEB_VIEW(owner)); });
    gtk_compat::box_append(box, state.message, true);
  }
  gtk_widget_set_visible(GTK_WIDGET(view), FALSE);
  show_stopped_message(state.message, reload_at);
}

gboolean bring_back(gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  PageState& state = state_of(view);
  state.retry = 0;
  state.restarts.on_reload(RestartBudget::Clock::now());
  gtk_widget_set_visible(GTK_WIDGET(view), TRUE);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  if (state.message != nullptr) hide_stopped_message(state.message);
  load_page(view);
  return G_SOURCE_REMOVE;
}

// A crash, the memory limit or a kill: the page comes back as it is at load, at once or, when
// it keeps dying, after a wait with the message in its place.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer) {
  PageState& state = state_of(view);
  if (state.retry != 0) return;  // already waiting
  const auto wait = state.restarts.on_termination(RestartBudget::Clock::now());
  if (wait == RestartBudget::Clock::duration::zero()) {
    load_page(view);
    return;
  }
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  std::cerr << g_get_application_name() << ": the page stopped working (" << reason_text(reason)
            << "); it is loaded again in " << seconds << " s\n";
  show_message(view, RestartBudget::Clock::now() + wait);
  state.retry =
      g_timeout_add(static_cast<guint>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()),
                    bring_back, view);
}

}  // namespace

GtkWidget* create_page_view(const webkit_compat::WebSession& session, const std::string& origin,
                            const std::string& page_address, const WindowDescription& description) {
  GtkWidget* widget = webkit_compat::new_web_view(session);
  if (widget == nullptr) throw std::runtime_error("cannot create the web view");
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  g_object_set_data_full(G_OBJECT(view), "numora-page", new PageState(origin, page_address),
                         [](gpointer state) { delete static_cast<PageState*>(state); });

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Drawn without compositing: the same look (one pixel aside, docs/performance.md), the same
  // picture on every run, and less time and memory at start. Set before the first load.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (description.user_agent) {
    webkit_settings_set_user_agent(settings, description.user_agent->c_str());
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  gtk_compat::hide_view_internals(widget);
  repaint_whole_on_scale_change(view);
  return widget;
}

void load_page(WebKitWebView* view) {
  webkit_web_view_load_uri(view, state_of(view).address.c_str());
}

void bring_page_back_now(WebKitWebView* view) {
  PageState& state = state_of(view);
  if (state.retry == 0) return;
  g_source_remove(state.retry);
  bring_back(view);
}

void set_restart_policy(WebKitWebView* view, const RestartPolicy& policy) {
  state_of(view).restarts = RestartBudget(policy);
}

}  // namespace numora
