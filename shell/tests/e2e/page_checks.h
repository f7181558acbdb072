// The groups of checks the end-to-end program runs on the real window, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check_runner.h"
#include "page_driver.h"
#include "stderr_capture.h"

namespace numora::e2e {

struct Session {
  PageDriver& page;
  CheckRunner& checks;
  StderrCapture& capture;   // running from before the first load
  std::string state_at_load;  // the probe's state() of the first load
};

// The first load: resources and their types, refused remote loads, the embedded jQuery,
// standard error. Runs first.
void check_first_load(Session& session);
// The window's title and the web view's size under the menu bar.
void check_window(Session& session);
// Every worked example, typed into the fields, started with Enter and with the buttons.
void check_letter_calculator(Session& session);
void check_birth_date_calculator(Session& session);
// What a click and Enter do to the buttons.
void check_buttons(Session& session);
void check_title(Session& session);
void check_refused_navigations(Session& session);
// "Notīrīt": the real POST, and the page back in its state at load.
void check_clear(Session& session);

// Shared by the groups: expects `actual` to hold `expected`, item by item, naming the items
// that differ with `labels`.
void expect_items(CheckRunner& checks, std::string_view name,
                  const std::vector<std::string_view>& labels,
                  const std::vector<std::string>& expected, const ScriptResult& actual);

}  // namespace numora::e2e
