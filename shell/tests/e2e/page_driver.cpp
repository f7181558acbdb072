/*
 * Records what a web view reports through signals and runs scripts in its page, turning WebKit's
 * asynchronous answers into plain return values. The signal handlers count loads and append
 * resource and navigation records; the waiting methods spin the default main context until those
 * counts or records satisfy a condition. A script call shares its result slot with its completion
 * callback, so an answer that comes after the wait has expired still has somewhere to go.
 * Callbacks arrive while the main context is iterated, so the state needs no locks, but it changes
 * only while the loop turns.
 */
#include "page_driver.h"

#include <cstdio>
#include <utility>

namespace numora::e2e {
namespace {

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<char, GFree>;

// Converts as JavaScript's String() would, so undefined gives "undefined" rather than an empty
// string. A conversion that throws yields null from the library and becomes "" here.
std::string text_of(JSCValue* value) {
  CharPtr text(jsc_value_to_string(value));
  return text ? text.get() : "";
}

// Outlives a wait that gave up: the callback may still come later.
struct PendingScript {
  bool done = false;
  ScriptResult result;
};

// Reads the value the page returned (or the error) into the pending script.
void settle(PendingScript& pending, JSCValue* value, GError* error) {
  // Set for errors as well as values, since the wait in run() and run_async() watches this flag
  // alone.
  pending.done = true;
  if (value == nullptr) {
    pending.result = {false, error ? error->message : "no value", {}};
    return;
  }
  pending.result.ok = true;
  pending.result.text = text_of(value);
  // Arrays are split one level deep, in addition to their joined text: [1,[2,3]] gives the text
  // "1,2,3" and the items "1" and "2,3".
  if (jsc_value_is_array(value)) {
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const int count = jsc_value_to_int32(length.get());
    for (int i = 0; i < count; ++i) {
      GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, i));
      pending.result.items.push_back(text_of(item.get()));
    }
  }
}

using PendingHolder = std::shared_ptr<PendingScript>;

void on_script_evaluated(GObject* view, GAsyncResult* async, gpointer data) {
  // The data is a heap-allocated shared_ptr made for this one call. Taking it over here releases
  // the callback's share on return, while a caller still waiting keeps the result alive through
  // its own.
  std::unique_ptr<PendingHolder> holder(static_cast<PendingHolder*>(data));
  GError* raw_error = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), async, &raw_error));
  ErrorPtr error(raw_error);
  settle(**holder, value.get(), error.get());
}

void on_function_returned(GObject* view, GAsyncResult* async, gpointer data) {
  std::unique_ptr<PendingHolder> holder(static_cast<PendingHolder*>(data));
  GError* raw_error = nullptr;
  GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), async, &raw_error));
  ErrorPtr error(raw_error);
  settle(**holder, value.get(), error.get());
}

// WebKit emits "finished" after a failure too, so this flag marks the end of a load, not its
// success. The type and status keep their defaults when no response was received.
void on_resource_finished(WebKitWebResource* resource, gpointer data) {
  auto& record = *static_cast<ResourceRecord*>(data);
  record.finished = true;
  if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
    const char* mime = webkit_uri_response_get_mime_type(response);
    record.mime_type = mime ? mime : "";
    record.status = webkit_uri_response_get_status_code(response);
  }
}

void on_resource_failed(WebKitWebResource*, GError* error, gpointer data) {
  auto& record = *static_cast<ResourceRecord*>(data);
  record.failed = true;
  record.error = error ? error->message : "";
}

// The decision must be of a navigation type, because the cast does not hold for response
// decisions; callers check is_navigation() first.
NavigationRecord navigation_of(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  return {uri ? uri : "", webkit_navigation_action_get_navigation_type(action) ==
                              WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED};
}

std::string or_empty(const char* text) { return text ? text : ""; }

bool is_navigation(WebKitPolicyDecisionType type) {
  return type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ||
         type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
}

}  // namespace

PageDriver::PageDriver(GtkWindow* window, WebKitWebView* view, std::string page_address,
                       const std::string& probe_script)
    : window_(window), view_(view), page_address_(std::move(page_address)) {
  WebKitUserScript* script =
      webkit_user_script_new(probe_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  // The content manager takes its own reference, so the one from the constructor is dropped right
  // after.
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);

  // The view goes with its window, possibly before the driver does.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(on_resource_started), this);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  // An emission hook runs before every handler, the shell's included, so it sees the
  // decisions that the shell's handler then stops.
  decision_signal_ = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  decision_hook_ =
      g_signal_add_emission_hook(decision_signal_, 0, on_decision_emitted, this, nullptr);
}

PageDriver::~PageDriver() {
  // The hook belongs to the signal, not to the view, so it must go even when the view is already
  // destroyed; otherwise it would be called with a dangling driver.
  if (decision_hook_ != 0) g_signal_remove_emission_hook(decision_signal_, decision_hook_);
  if (view_ == nullptr) return;
  // Without this, the view's later destruction would write null into a member that no longer
  // exists.
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageDriver::refuse_remote_loads(int closed_port) {
  const std::string proxy = "http://127.0.0.1:" + std::to_string(closed_port);
  test_compat::set_proxy(view_, proxy.c_str());
}

void PageDriver::close_window() { gtk_compat::destroy_window(window_); }

std::string PageDriver::uri() const { return or_empty(webkit_web_view_get_uri(view_)); }

std::string PageDriver::title() const { return or_empty(webkit_web_view_get_title(view_)); }

MainResponse PageDriver::main_response() const {
  WebKitWebResource* main = webkit_web_view_get_main_resource(view_);
  WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
  if (response == nullptr) return {};
  return {true, webkit_uri_response_get_status_code(response),
          or_empty(webkit_uri_response_get_mime_type(response))};
}

void PageDriver::load_uri(std::string_view uri) {
  webkit_web_view_load_uri(view_, std::string(uri).c_str());
}

// The condition is tested before the first iteration, so one that already holds returns without
// dispatching anything. Iterations block until some source is ready, and other handlers may run
// inside them.
bool PageDriver::wait_until(const std::function<bool()>& done, unsigned bound_seconds) {
  bool expired = false;
  // Wakes the loop up when nothing else happens, so that the bound is noticed.
  const auto keep_ticking = [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; };
  const guint tick = g_timeout_add(100, keep_ticking, nullptr);
  const guint bound = g_timeout_add_seconds(
      bound_seconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  // An expired bound has already removed itself by returning G_SOURCE_REMOVE. One still pending
  // must be removed, since it points to the local flag.
  if (!expired) g_source_remove(bound);
  // Asked once more, so a condition met in the same iteration as the expiry still counts as
  // success.
  return done();
}

// The script's completion value is the result, so no return statement is needed. A thrown
// exception comes back as ok = false with its message.
ScriptResult PageDriver::run(std::string_view script) {
  auto pending = std::make_shared<PendingScript>();
  const std::string source(script);
  webkit_web_view_evaluate_javascript(view_, source.c_str(), -1, nullptr, nullptr, nullptr,
                                      on_script_evaluated, new PendingHolder(pending));
  if (!wait_until([&] { return pending->done; })) return {false, "no answer from the page", {}};
  return pending->result;
}

// The body needs an explicit return to give a value. A returned promise is awaited, and its
// rejection arrives as an error.
ScriptResult PageDriver::run_async(std::string_view body) {
  auto pending = std::make_shared<PendingScript>();
  const std::string source(body);
  webkit_web_view_call_async_javascript_function(view_, source.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_function_returned,
                                                 new PendingHolder(pending));
  if (!wait_until([&] { return pending->done; })) return {false, "no answer from the page", {}};
  return pending->result;
}

// The caller must read the count before starting the load, or a quick finish could be missed. A
// failed load also ends in WEBKIT_LOAD_FINISHED, so true does not mean the page arrived.
bool PageDriver::wait_for_load(int finished_before) {
  return wait_until([&] { return loads_finished_ > finished_before; });
}

bool PageDriver::load_page() {
  const int before = loads_finished_;
  load_uri(page_address_);
  return wait_for_load(before);
}

bool PageDriver::wait_for_resources() {
  // Rescans the records on each turn, so resources that start during the wait are included. With
  // no record for the latest load it holds at once.
  return wait_until([&] {
    for (const ResourceRecord& record : resources_) {
      if (record.load == loads_started_ && !record.finished) return false;
    }
    return true;
  });
}

void PageDriver::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto& driver = *static_cast<PageDriver*>(self);
  if (event == WEBKIT_LOAD_STARTED) ++driver.loads_started_;
  if (event == WEBKIT_LOAD_FINISHED) ++driver.loads_finished_;
}

void PageDriver::on_resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                     gpointer self) {
  auto& driver = *static_cast<PageDriver*>(self);
  const char* uri = webkit_web_resource_get_uri(resource);
  ResourceRecord& record = driver.resources_.emplace_back();
  record.uri = uri ? uri : "";
  record.load = driver.loads_started_;
  g_signal_connect(resource, "finished", G_CALLBACK(on_resource_finished), &record);
  g_signal_connect(resource, "failed", G_CALLBACK(on_resource_failed), &record);
}

gboolean PageDriver::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  if (is_navigation(type)) {
    static_cast<PageDriver*>(self)->let_through_.push_back(navigation_of(decision));
  }
  return FALSE;  // the view's own default applies
}

gboolean PageDriver::on_decision_emitted(GSignalInvocationHint*, guint n_values,
                                         const GValue* values, gpointer self) {
  auto& driver = *static_cast<PageDriver*>(self);
  // The hook fires for all web views in the process, so others are filtered out by the emitting
  // instance in values[0]. Returning TRUE here keeps the hook for later emissions.
  if (n_values < 3 || g_value_get_object(&values[0]) != driver.view_) return TRUE;
  auto type = static_cast<WebKitPolicyDecisionType>(g_value_get_enum(&values[2]));
  if (is_navigation(type)) {
    auto* decision = WEBKIT_POLICY_DECISION(g_value_get_object(&values[1]));
    driver.asked_.push_back(navigation_of(decision));
  }
  return TRUE;  // stay installed
}

std::string js_string(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20) {
      // Six characters and the terminating null take seven of the eight bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      literal += escape;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

}  // namespace numora::e2e
