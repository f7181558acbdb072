// A small check runner for the end-to-end program: one line per check, a summary at the end.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

namespace numora::e2e {

class CheckRunner {
 public:
  // Records one check; `detail` says what was seen when it fails.
  bool expect(std::string_view name, bool ok, std::string_view detail = {}) {
    if (ok) {
      ++passed_;
      std::cout << "ok - " << name << '\n';
    } else {
      ++failed_;
      std::cout << "not ok - " << name;
      if (!detail.empty()) std::cout << ": " << detail;
      std::cout << '\n';
    }
    std::cout.flush();
    return ok;
  }

  bool expect_eq(std::string_view name, std::string_view expected, std::string_view actual) {
    return expect(name, expected == actual,
                  "expected '" + std::string(expected) + "', got '" + std::string(actual) + "'");
  }

  // A precondition of later checks: counted only when it fails.
  bool require(std::string_view what, bool ok) {
    if (!ok) expect(what, false, "cannot go on with the checks that need it");
    return ok;
  }

  // A remark that is neither a pass nor a failure.
  static void note(std::string_view text) { std::cout << "# " << text << '\n'; }

  int passed() const { return passed_; }
  int failed() const { return failed_; }

  void print_summary() const {
    std::cout << passed_ << " passed, " << failed_ << " failed" << std::endl;
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace numora::e2e
