// The two calculators in WebKit's JavaScript engine: every worked example, each on a fresh page,
// started once with Enter and once with a click.
#include <string>
#include <vector>

#include "page_cases.h"
#include "page_checks.h"

namespace numora::e2e {
namespace {

enum class Start { kEnter, kClick };

const std::vector<std::string_view> kLetterLabels{"result_text", "entered_text", "result_sum",
                                                  "script errors"};

std::string quoted(std::string_view text) {
  std::string quoted = "'";
  return quoted.append(text).append("'");
}

// A script that types, starts the calculation and returns the outputs, whether `button` is
// still shown, the script errors seen and the keyCode that the handlers test for 13.
std::string run_script(std::string_view typing, Start start, std::string_view enter_field,
                       std::string_view button, std::string_view outputs) {
  const std::string go = start == Start::kEnter
                             ? "p.enter(" + js_string(enter_field) + ")"
                             : "(p.click(" + js_string(button) + "), 13)";
  return "(() => { const p = __numoraProbe; " + std::string(typing) + " const code = " + go +
         "; return [..." + std::string(outputs) + ", p.errors.join('; '), String(p.shown(" +
         js_string(button) + ")), String(code)]; })()";
}

// Splits the run's answer into the outputs with the errors, and the button's state.
void expect_run(Session& session, const std::string& name, Start start,
                std::vector<std::string_view> labels, std::vector<std::string> expected,
                ScriptResult result, std::string_view button) {
  std::string shown = "no answer";
  if (result.ok && result.items.size() >= 2) {
    shown = result.items.end()[-2];
    result.items.erase(result.items.end() - 2);  // the key code stays, next to the errors
  }
  expected.emplace_back();  // no script error
  if (start == Start::kEnter) {
    labels.emplace_back("keyCode of the key down");
    expected.emplace_back("13");
  } else if (!result.items.empty()) {
    result.items.pop_back();
  }
  expect_items(session.checks, name + ": outputs", labels, expected, result);
  if (start == Start::kEnter) {
    session.checks.expect_eq(name + ": " + std::string(button) + " stays shown", "true", shown);
  } else {
    session.checks.expect_eq(name + ": the click hides " + std::string(button), "false", shown);
  }
}

void run_letter_case(Session& session, const LetterCase& c, Start start) {
  const std::string name = "letters, alphabet " + std::string(c.alphabet) + ", " +
                           quoted(c.typed) + (start == Start::kEnter ? ", Enter" : ", click");
  if (!session.checks.require(name + ": a fresh page", session.page.load_page())) return;
  const std::string typing = "p.choose(" + js_string(c.alphabet) + "); p.type('entered_text', " +
                             js_string(c.typed) + ");";
  const ScriptResult result = session.page.run(
      run_script(typing, start, "entered_text", "btn1", "p.letters()"));
  expect_run(session, name, start, kLetterLabels,
             {std::string(c.result_text), std::string(c.entered_after), std::string(c.result_sum)},
             result, "btn1");
}

std::string type_fields(const std::array<std::string_view, 4>& values) {
  std::string typing;
  for (size_t i = 0; i < kDateFields.size(); ++i) {
    typing += "p.type(" + js_string(kDateFields[i]) + ", " + js_string(values[i]) + "); ";
  }
  return typing;
}

std::string birth_name(const std::array<std::string_view, 4>& values, Start start,
                       std::string_view field) {
  std::string name = "birth date";
  for (std::string_view value : values) name.append(" ").append(quoted(value));
  if (start == Start::kClick) return name + ", click";
  return name.append(", Enter in ").append(field);
}

void run_birth_case(Session& session, const BirthCase& c, Start start, std::string_view field) {
  const std::string name = birth_name(c.fields, start, field);
  if (!session.checks.require(name + ": a fresh page", session.page.load_page())) return;
  const ScriptResult result = session.page.run(
      run_script(type_fields(c.fields), start, field, "btn2", "p.birth()"));
  std::vector<std::string_view> labels(kBirthOutputNames.begin(), kBirthOutputNames.end());
  labels.emplace_back("script errors");
  expect_run(session, name, start, labels, {c.outputs.begin(), c.outputs.end()}, result, "btn2");
}

void run_personal_year_case(Session& session, const PersonalYearCase& c, Start start,
                            std::string_view field) {
  const std::array<std::string_view, 4> values{c.fields[0], c.fields[1], "1985", c.fields[2]};
  const std::string name = "personal years, " + birth_name(values, start, field);
  if (!session.checks.require(name + ": a fresh page", session.page.load_page())) return;
  const ScriptResult result = session.page.run(
      run_script(type_fields(values), start, field, "btn2", "[p.birth()[3]]"));
  expect_run(session, name, start, {"personal years", "script errors"}, {std::string(c.years)},
             result, "btn2");
}

}  // namespace

void check_letter_calculator(Session& session) {
  for (const LetterCase& c : kLetterCases) {
    run_letter_case(session, c, Start::kEnter);
    run_letter_case(session, c, Start::kClick);
  }
}

void check_birth_date_calculator(Session& session) {
  // Enter goes to each of the four fields in turn: every one of them starts the calculation.
  size_t turn = 0;
  auto next_field = [&] { return kDateFields[turn++ % kDateFields.size()]; };
  for (const BirthCase& c : kBirthCases) {
    run_birth_case(session, c, Start::kEnter, next_field());
    run_birth_case(session, c, Start::kClick, {});
  }
  for (const PersonalYearCase& c : kPersonalYearCases) {
    run_personal_year_case(session, c, Start::kEnter, next_field());
    run_personal_year_case(session, c, Start::kClick, {});
  }
}

void check_buttons(Session& session) {
  CheckRunner& checks = session.checks;
  PageDriver& page = session.page;
  if (!checks.require("buttons: a fresh page", page.load_page())) return;

  ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.click('btn2'); return p.differencesFromLoad(); })()");
  expect_items(checks, "a click on btn2 with empty birth fields hides it and writes nothing",
               {"difference"}, {"btn2 hidden"}, result);

  result = page.run(
      "(() => { const p = __numoraProbe; " + type_fields(kBirthCases[0].fields) +
      " p.enter('year'); return [...p.birth(), String(p.shown('btn2'))]; })()");
  std::vector<std::string> expected(kBirthCases[0].outputs.begin(), kBirthCases[0].outputs.end());
  expected.emplace_back("false");
  std::vector<std::string_view> labels(kBirthOutputNames.begin(), kBirthOutputNames.end());
  labels.emplace_back("btn2 shown");
  expect_items(checks, "with btn2 hidden, Enter still calculates and btn2 stays hidden", labels,
               expected, result);

  result = page.run(
      "(() => { const p = __numoraProbe; p.type('entered_text', 'Anna Ozola'); p.click('btn1');"
      " p.type('entered_text', 'Wow'); p.enter('entered_text');"
      " return [...p.letters(), String(p.shown('btn1')), p.errors.join('; ')]; })()");
  expect_items(checks, "with btn1 hidden, Enter still calculates and btn1 stays hidden",
               {"result_text", "entered_text", "result_sum", "btn1 shown", "script errors"},
               {"5", "o", "5 = 5", "false", ""}, result);
}

}  // namespace numora::e2e
