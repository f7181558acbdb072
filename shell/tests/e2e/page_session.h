// What the end-to-end tests share: the one real window of the run, what its first load showed,
// and a comparison of the page's outputs item by item.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "page_driver.h"
#include "restart_budget.h"
#include "stderr_capture.h"
#include "worked_examples.h"

namespace numora::e2e {

// Taken while the first load is the page shown, before any test can change it.
struct FirstLoad {
  bool loaded = false;         // the load and all its resources finished
  std::string uri;             // the view's address
  std::string standard_error;  // written from before the load until it finished
  ScriptResult jquery;         // typeof jQuery, its version, the embedded script element
  std::string state;           // the probe's state()
  ScriptResult differences;    // the probe's differencesFromLoad()
};

struct Session {
  PageDriver& page;
  StderrCapture& capture;
  FirstLoad first_load;
  RestartPolicy restarts;  // the window's, chosen before it was made
};

// The session of this run, for the tests; the program's main sets it up before they run.
Session& session();

// The session's web view once it is on screen with its size.
GtkWidget* mapped_view();

// A widget's size as "WIDTHxHEIGHT".
std::string size_of(GtkWidget* widget);

// Whether `actual` holds `expected` item by item; the message names the items that differ
// with `labels`, or says why the script failed.
::testing::AssertionResult items_match(const std::vector<std::string_view>& labels,
                                       const std::vector<std::string>& expected,
                                       const ScriptResult& actual);

// Whether `actual` shows `expected`, value by value; the message names the values that differ.
::testing::AssertionResult values_match(const NamedValues& expected, const NamedValues& actual);

}  // namespace numora::e2e
