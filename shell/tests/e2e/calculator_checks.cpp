// The two calculators in WebKit's JavaScript engine: every worked example of the shared table,
// each on a fresh page, started once with Enter and once with a click.
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "page_session.h"

namespace numora::e2e {
namespace {

enum class Start { kEnter, kClick };

constexpr std::array<std::string_view, 4> kDateFields{"date", "month", "year", "interesting_year"};

// One run of a calculator on the page: what to type, how to start it, what it must show.
struct CalculatorRun {
  std::string name;  // the test's name
  std::string description;
  std::string typing;  // the probe's calls that fill the fields
  Start start;
  std::string enter_field;  // where Enter is pressed
  std::string button;
  std::vector<std::string> output_names;
  NamedValues expected;
};

void PrintTo(const CalculatorRun& run, std::ostream* out) { *out << run.description; }

// Letters and digits for a test's name: the other characters are left out.
std::string name_part(std::string_view text) {
  std::string part;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte)) part += c;
  }
  return part;
}

std::string typing_of(const NamedValues& fields) {
  std::string typing;
  for (const auto& [id, value] : fields) {
    typing += id == "choose_alphabet" ? "p.choose(" + js_string(value) + "); "
                                      : "p.type(" + js_string(id) + ", " + js_string(value) + "); ";
  }
  return typing;
}

// The letter calculator answers Enter in its text field and a click on btn1; the birth-date
// calculator answers Enter in any of the four date fields, taken in turn, and a click on btn2.
std::vector<CalculatorRun> runs_of(std::string_view group) {
  const bool letters = group == "letters";
  std::vector<CalculatorRun> runs;
  for (const WorkedExample& example : worked_examples(group)) {
    std::string name(example.index < 10 ? "0" : "");
    name.append(std::to_string(example.index));
    std::string description(group);
    for (const auto& [id, value] : example.fields) {
      name.append("_").append(name_part(value));
      description.append(" ").append(id).append(" '").append(value).append("'");
    }
    for (const Start start : {Start::kEnter, Start::kClick}) {
      const std::string field(letters ? "entered_text"
                                      : kDateFields[example.index % kDateFields.size()]);
      runs.push_back({
          name + (start == Start::kEnter ? "_Enter" : "_Click"),
          description + (start == Start::kEnter ? ", Enter in " + field : ", click"),
          typing_of(example.fields),
          start,
          field,
          letters ? "btn1" : "btn2",
          example.output_names,
          example.outputs,
      });
    }
  }
  return runs;
}

// A script that types, starts the calculation and returns every output as JSON, the script
// errors seen, whether the button is still shown and the keyCode that the handlers test for 13.
std::string run_script(const CalculatorRun& run) {
  const std::string go = run.start == Start::kEnter
                             ? "p.enter(" + js_string(run.enter_field) + ")"
                             : "(p.click(" + js_string(run.button) + "), 13)";
  return "(() => { const p = __numoraProbe; " + run.typing + " const code = " + go +
         "; return [JSON.stringify(readPageOutputs()), p.errors.join('; '), String(p.shown(" +
         js_string(run.button) + ")), String(code)]; })()";
}

class CalculatorTest : public ::testing::TestWithParam<CalculatorRun> {};

TEST_P(CalculatorTest, ShowsTheWorkedExample) {
  const CalculatorRun& run = GetParam();
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const ScriptResult result = page.run(run_script(run));
  ASSERT_TRUE(result.ok && result.items.size() == 4) << "the script failed: " << result.text;

  std::string error;
  const NamedValues outputs = named_outputs(result.items[0], run.output_names, error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(values_match(run.expected, outputs)) << "the outputs";
  EXPECT_EQ("", result.items[1]) << "script errors";
  if (run.start == Start::kEnter) {
    EXPECT_EQ("13", result.items[3]) << "keyCode of the key down";
    EXPECT_EQ("true", result.items[2]) << run.button << " stays shown";
  } else {
    EXPECT_EQ("false", result.items[2]) << "the click hides " << run.button;
  }
}

const auto kRunName = [](const ::testing::TestParamInfo<CalculatorRun>& info) {
  return info.param.name;
};

INSTANTIATE_TEST_SUITE_P(Letters, CalculatorTest, ::testing::ValuesIn(runs_of("letters")),
                         kRunName);
INSTANTIATE_TEST_SUITE_P(BirthDates, CalculatorTest, ::testing::ValuesIn(runs_of("birthDates")),
                         kRunName);
INSTANTIATE_TEST_SUITE_P(BirthSums, CalculatorTest, ::testing::ValuesIn(runs_of("birthSums")),
                         kRunName);
INSTANTIATE_TEST_SUITE_P(PersonalYears, CalculatorTest,
                         ::testing::ValuesIn(runs_of("personalYears")), kRunName);
INSTANTIATE_TEST_SUITE_P(LifeStages, CalculatorTest, ::testing::ValuesIn(runs_of("lifeStages")),
                         kRunName);

// The first full birth-date example, for the buttons' tests.
const WorkedExample& first_birth_date() {
  static const WorkedExample example = worked_examples("birthDates").at(0);
  return example;
}

// What a click and Enter do to the buttons.
TEST(Buttons, WithBtn2HiddenByAClickEnterStillCalculates) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.click('btn2'); return p.differencesFromLoad(); })()");
  EXPECT_TRUE(items_match({"difference"}, {"btn2 hidden"}, result))
      << "a click on btn2 with empty birth fields hides it and writes nothing";

  const WorkedExample& example = first_birth_date();
  result = page.run("(() => { const p = __numoraProbe; " + typing_of(example.fields) +
                    " p.enter('year'); return [JSON.stringify(readPageOutputs()),"
                    " String(p.shown('btn2'))]; })()");
  ASSERT_TRUE(result.ok && result.items.size() == 2) << "the script failed: " << result.text;
  std::string error;
  EXPECT_TRUE(
      values_match(example.outputs, named_outputs(result.items[0], example.output_names, error)))
      << "with btn2 hidden, Enter still calculates " << error;
  EXPECT_EQ("false", result.items[1]) << "btn2 stays hidden";
}

TEST(Buttons, WithBtn1HiddenByAClickEnterStillCalculates) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.type('entered_text', 'Anna Ozola'); p.click('btn1');"
      " p.type('entered_text', 'Wow'); p.enter('entered_text'); const o = readPageOutputs();"
      " return [o.result_text, o.entered_text, o.result_sum, String(p.shown('btn1')),"
      " p.errors.join('; ')]; })()");
  EXPECT_TRUE(
      items_match({"result_text", "entered_text", "result_sum", "btn1 shown", "script errors"},
                  {"5", "o", "5 = 5", "false", ""}, result));
}

}  // namespace
}  // namespace numora::e2e
