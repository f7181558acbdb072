// The two calculators in WebKit's JavaScript engine: every worked example, each on a fresh page,
// started once with Enter and once with a click.
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "page_cases.h"
#include "page_session.h"

namespace numora::e2e {
namespace {

enum class Start { kEnter, kClick };

// One run of the calculator on the page: what to type, how to start it, what it must show.
struct CalculatorRun {
  std::string name;  // the test's name
  std::string description;
  std::string typing;  // the probe's calls that fill the fields
  Start start;
  std::string enter_field;  // where Enter is pressed
  std::string button;
  std::string outputs;  // the probe's expression for the outputs
  std::vector<std::string_view> labels;
  std::vector<std::string> expected;
};

void PrintTo(const CalculatorRun& run, std::ostream* out) { *out << run.description; }

std::string quoted(std::string_view text) {
  std::string quoted = "'";
  return quoted.append(text).append("'");
}

// Letters, digits and underscores for a test's name: the other characters are left out.
std::string name_part(std::string_view text) {
  std::string part;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      part += c;
    }
  }
  return part;
}

std::string numbered(size_t index, std::string_view name, Start start) {
  return (index < 10 ? "0" : "") + std::to_string(index) + "_" + std::string(name) +
         (start == Start::kEnter ? "_Enter" : "_Click");
}

std::string type_fields(const std::array<std::string_view, 4>& values) {
  std::string typing;
  for (size_t i = 0; i < kDateFields.size(); ++i) {
    typing += "p.type(" + js_string(kDateFields[i]) + ", " + js_string(values[i]) + "); ";
  }
  return typing;
}

std::string birth_description(const std::array<std::string_view, 4>& values, Start start,
                              std::string_view field) {
  std::string name = "birth date";
  for (std::string_view value : values) name.append(" ").append(quoted(value));
  if (start == Start::kClick) return name + ", click";
  return name.append(", Enter in ").append(field);
}

std::vector<CalculatorRun> letter_runs() {
  std::vector<CalculatorRun> runs;
  for (size_t i = 0; i < kLetterCases.size(); ++i) {
    const LetterCase& c = kLetterCases[i];
    for (const Start start : {Start::kEnter, Start::kClick}) {
      runs.push_back({
          numbered(i, "Alphabet" + std::string(c.alphabet) + name_part(c.typed), start),
          "letters, alphabet " + std::string(c.alphabet) + ", " + quoted(c.typed) +
              (start == Start::kEnter ? ", Enter" : ", click"),
          "p.choose(" + js_string(c.alphabet) + "); p.type('entered_text', " + js_string(c.typed) +
              ");",
          start,
          "entered_text",
          "btn1",
          "p.letters()",
          {"result_text", "entered_text", "result_sum"},
          {std::string(c.result_text), std::string(c.entered_after), std::string(c.result_sum)},
      });
    }
  }
  return runs;
}

// Enter goes to each of the four fields in turn, over the birth-date and the personal-year
// cases: every one of them starts the calculation.
std::string_view enter_field(size_t turn) { return kDateFields[turn % kDateFields.size()]; }

std::vector<CalculatorRun> birth_runs() {
  std::vector<CalculatorRun> runs;
  const std::vector<std::string_view> labels(kBirthOutputNames.begin(), kBirthOutputNames.end());
  size_t turn = 0;
  for (size_t i = 0; i < kBirthCases.size(); ++i, ++turn) {
    const BirthCase& c = kBirthCases[i];
    for (const Start start : {Start::kEnter, Start::kClick}) {
      const std::string_view field = start == Start::kEnter ? enter_field(turn) : "";
      runs.push_back({numbered(i,
                               "BirthDate" + name_part(c.fields[0]) + "_" + name_part(c.fields[1]) +
                                   "_" + name_part(c.fields[2]),
                               start),
                      birth_description(c.fields, start, field), type_fields(c.fields), start,
                      std::string(field), "btn2", "p.birth()", labels,
                      std::vector<std::string>(c.outputs.begin(), c.outputs.end())});
    }
  }
  for (size_t i = 0; i < kPersonalYearCases.size(); ++i, ++turn) {
    const PersonalYearCase& c = kPersonalYearCases[i];
    const std::array<std::string_view, 4> values{c.fields[0], c.fields[1], "1985", c.fields[2]};
    for (const Start start : {Start::kEnter, Start::kClick}) {
      const std::string_view field = start == Start::kEnter ? enter_field(turn) : "";
      runs.push_back({numbered(i,
                               "PersonalYears" + name_part(c.fields[0]) + "_" +
                                   name_part(c.fields[1]) + "_" + name_part(c.fields[2]),
                               start),
                      "personal years, " + birth_description(values, start, field),
                      type_fields(values),
                      start,
                      std::string(field),
                      "btn2",
                      "[p.birth()[3]]",
                      {"personal years"},
                      {std::string(c.years)}});
    }
  }
  return runs;
}

// A script that types, starts the calculation and returns the outputs, the script errors seen,
// whether the button is still shown and the keyCode that the handlers test for 13.
std::string run_script(const CalculatorRun& run) {
  const std::string go = run.start == Start::kEnter
                             ? "p.enter(" + js_string(run.enter_field) + ")"
                             : "(p.click(" + js_string(run.button) + "), 13)";
  return "(() => { const p = __numoraProbe; " + run.typing + " const code = " + go +
         "; return [..." + run.outputs + ", p.errors.join('; '), String(p.shown(" +
         js_string(run.button) + ")), String(code)]; })()";
}

class CalculatorTest : public ::testing::TestWithParam<CalculatorRun> {};

TEST_P(CalculatorTest, ShowsTheWorkedExample) {
  const CalculatorRun& run = GetParam();
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ScriptResult result = page.run(run_script(run));

  // Splits the answer into the outputs with the errors, and the button's state.
  std::string shown = "no answer";
  if (result.ok && result.items.size() >= 2) {
    shown = result.items.end()[-2];
    result.items.erase(result.items.end() - 2);  // the key code stays, next to the errors
  }
  std::vector<std::string_view> labels = run.labels;
  std::vector<std::string> expected = run.expected;
  labels.emplace_back("script errors");
  expected.emplace_back();  // no script error
  if (run.start == Start::kEnter) {
    labels.emplace_back("keyCode of the key down");
    expected.emplace_back("13");
  } else if (!result.items.empty()) {
    result.items.pop_back();
  }
  EXPECT_TRUE(items_match(labels, expected, result)) << "the outputs";
  if (run.start == Start::kEnter) {
    EXPECT_EQ("true", shown) << run.button << " stays shown";
  } else {
    EXPECT_EQ("false", shown) << "the click hides " << run.button;
  }
}

const auto kRunName = [](const ::testing::TestParamInfo<CalculatorRun>& info) {
  return info.param.name;
};

INSTANTIATE_TEST_SUITE_P(Letters, CalculatorTest, ::testing::ValuesIn(letter_runs()), kRunName);
INSTANTIATE_TEST_SUITE_P(BirthDate, CalculatorTest, ::testing::ValuesIn(birth_runs()), kRunName);

// What a click and Enter do to the buttons.
TEST(Buttons, WithBtn2HiddenByAClickEnterStillCalculates) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.click('btn2'); return p.differencesFromLoad(); })()");
  EXPECT_TRUE(items_match({"difference"}, {"btn2 hidden"}, result))
      << "a click on btn2 with empty birth fields hides it and writes nothing";

  result = page.run("(() => { const p = __numoraProbe; " + type_fields(kBirthCases[0].fields) +
                    " p.enter('year'); return [...p.birth(), String(p.shown('btn2'))]; })()");
  std::vector<std::string> expected(kBirthCases[0].outputs.begin(), kBirthCases[0].outputs.end());
  expected.emplace_back("false");
  std::vector<std::string_view> labels(kBirthOutputNames.begin(), kBirthOutputNames.end());
  labels.emplace_back("btn2 shown");
  EXPECT_TRUE(items_match(labels, expected, result))
      << "with btn2 hidden, Enter still calculates and btn2 stays hidden";
}

TEST(Buttons, WithBtn1HiddenByAClickEnterStillCalculates) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.type('entered_text', 'Anna Ozola'); p.click('btn1');"
      " p.type('entered_text', 'Wow'); p.enter('entered_text');"
      " return [...p.letters(), String(p.shown('btn1')), p.errors.join('; ')]; })()");
  EXPECT_TRUE(
      items_match({"result_text", "entered_text", "result_sum", "btn1 shown", "script errors"},
                  {"5", "o", "5 = 5", "false", ""}, result));
}

}  // namespace
}  // namespace numora::e2e
