// Drives the real web view from the main loop: scripts in the page, nested waits, and what the
// view reported about loads, resources and navigation decisions.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "test_compat.h"

namespace numora::e2e {

using numora::ErrorPtr;
using numora::GObjectPtr;

struct ResourceRecord {
  std::string uri;
  int load = 0;  // the number of the page load it belongs to, counted from 1
  bool finished = false;
  bool failed = false;
  std::string error;
  std::string mime_type;
  unsigned status = 0;
};

struct NavigationRecord {
  std::string uri;
  bool form_submission = false;
};

// What the scheme answered for the view's main resource.
struct MainResponse {
  bool present = false;
  unsigned status = 0;
  std::string mime_type;
};

struct ScriptResult {
  bool ok = false;
  std::string text;                // the value as text, or the error's message
  std::vector<std::string> items;  // the elements, when the value is an array
};

class PageDriver {
 public:
  // Connects to the view's signals and adds `probe_script`, run at the start of every page
  // load in the page's main world; call before the view's first load.
  PageDriver(GtkWindow* window, WebKitWebView* view, std::string page_address,
             const std::string& probe_script);
  ~PageDriver();
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  const std::string& page_address() const { return page_address_; }

  // Sends every remote load of the view to a proxy on `closed_port`, which refuses it.
  void refuse_remote_loads(int closed_port);
  // Destroys the window; with the last window gone the application ends.
  void close_window();

  // The view's address and its page's title, empty when it has none.
  std::string uri() const;
  std::string title() const;
  MainResponse main_response() const;
  // Asks the view to load `uri`, as a program would; returns at once.
  void load_uri(std::string_view uri);

  // Turns the main loop until done() holds; false when the safety bound ran out first.
  bool wait_until(const std::function<bool()>& done, unsigned bound_seconds = 30);

  // Evaluates a script in the page's main world and waits for its value.
  ScriptResult run(std::string_view script);
  // Runs `body` as an async function in the page's main world and waits for what it returns.
  ScriptResult run_async(std::string_view body);

  int loads_started() const { return loads_started_; }
  int loads_finished() const { return loads_finished_; }
  // Waits until more than `finished_before` loads have finished.
  bool wait_for_load(int finished_before);
  // Loads the page address anew (a fresh page in its state at load) and waits for it.
  bool load_page();
  // Waits until every resource of the latest load has finished or failed.
  bool wait_for_resources();

  const std::deque<ResourceRecord>& resources() const { return resources_; }
  // Every navigation decision the view asked for, before any handler saw it.
  const std::vector<NavigationRecord>& decisions_asked() const { return asked_; }
  // The decisions that reached the handlers connected after the shell's: those it let through.
  const std::vector<NavigationRecord>& decisions_let_through() const { return let_through_; }

 private:
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_decision_emitted(GSignalInvocationHint*, guint n_values, const GValue* values,
                                      gpointer self);

  GtkWindow* window_;
  WebKitWebView* view_;
  std::string page_address_;
  int loads_started_ = 0;
  int loads_finished_ = 0;
  std::deque<ResourceRecord> resources_;  // a deque: handlers keep pointers to its records
  std::vector<NavigationRecord> asked_;
  std::vector<NavigationRecord> let_through_;
  guint decision_signal_ = 0;
  gulong decision_hook_ = 0;
};

// A JavaScript string literal for `text` (UTF-8).
std::string js_string(std::string_view text);

}  // namespace numora::e2e
