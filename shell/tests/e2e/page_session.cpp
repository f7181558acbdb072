/*
 * Compares lists position by position and gathers the differences into one failure message, so a
 * single failed assertion shows them together. Both comparisons run to the end of the longer list
 * and put "(nothing)" where the shorter one has ended. The remaining helpers wait for the
 * session's web view to have a size and turn a size into comparable text.
 */
#include "page_session.h"

namespace numora::e2e {

::testing::AssertionResult items_match(const std::vector<std::string_view>& labels,
                                       const std::vector<std::string>& expected,
                                       const ScriptResult& actual) {
  if (!actual.ok) return ::testing::AssertionFailure() << "the script failed: " << actual.text;
  std::string differences;
  // With "200", "true" expected and only "200" received, position 1 adds "expected 'true', got
  // '(nothing)'" under its label. Positions beyond the labels go by their index.
  for (size_t i = 0; i < expected.size() || i < actual.items.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < actual.items.size() ? actual.items[i] : "(nothing)";
    if (want == got) continue;
    const std::string label = i < labels.size() ? std::string(labels[i]) : std::to_string(i);
    differences +=
        (differences.empty() ? "" : "; ") + label + " expected '" + want + "', got '" + got + "'";
  }
  if (!differences.empty()) return ::testing::AssertionFailure() << differences;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult values_match(const NamedValues& expected, const NamedValues& actual) {
  std::string differences;
  for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i].second : "(nothing)";
    const std::string got = i < actual.size() ? actual[i].second : "(nothing)";
    // Equal values under different names differ too; the message then carries the expected name
    // and the same text on both sides.
    if (want == got && (i >= expected.size() || expected[i].first == actual[i].first)) continue;
    const std::string name = i < expected.size() ? expected[i].first : actual[i].first;
    differences +=
        (differences.empty() ? "" : "; ") + name + " expected '" + want + "', got '" + got + "'";
  }
  if (!differences.empty()) return ::testing::AssertionFailure() << differences;
  return ::testing::AssertionSuccess();
}

GtkWidget* mapped_view() {
  PageDriver& page = session().page;
  GtkWidget* view = GTK_WIDGET(page.view());
  // Being mapped is not enough: the width can still be 0 until layout has given the widget its
  // size, and callers measure it.
  page.wait_until([&] { return gtk_widget_get_mapped(view) && test_compat::width(view) > 0; });
  return view;
}

std::string size_of(GtkWidget* widget) {
  return std::to_string(test_compat::width(widget)) + "x" +
         std::to_string(test_compat::height(widget));
}

}  // namespace numora::e2e
