// What the shell does around the page: resources and their types, no network, standard error,
// refused navigations and the clear request.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "page_session.h"

namespace numora::e2e {
namespace {

struct ExpectedResource {
  std::string_view path;  // after the page address
  std::string_view mime_type;
};

// Read in both directions: each entry must be answered with status 200 and its type, and a request
// under the page address that is not listed fails a test. A new asset therefore needs an entry
// here and a larger array size; a size above the number of entries would add blank ones, which
// repeat the page address with an empty type.
constexpr std::array<ExpectedResource, 11> kPageResources{{
    {"", "text/html"},
    {"/styles.css", "text/css"},
    {"/jssource/jquery-local.js", "text/javascript"},
    {"/vendor/jquery-3.7.1.min.js", "text/javascript"},
    {"/jssource/jsource01.js", "text/javascript"},
    {"/jssource/jsource02.js", "text/javascript"},
    {"/jssource/jsource98.js", "text/javascript"},
    {"/jssource/jsource99.js", "text/javascript"},
    {"/assets/tarvik.svg", "image/svg+xml"},
    {"/assets/fons.png", "image/png"},
    {"/assets/b-down.png", "image/png"},
}};

// Addresses outside the page's own scheme that the first load must ask for and fail to get. A
// changed jQuery or font address in the page has to be changed here as well.
constexpr std::array<std::string_view, 3> kRemoteLoads{
    "https://code.jquery.com/jquery-3.7.1.min.js",
    "https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js",
    "https://fonts.googleapis.com/css2?family=Roboto:wght@300&display=swap",
};

// The number that records of the first load carry. Other tests load the page again, so the first
// load's checks pick their records by it.
constexpr int kFirstLoad = 1;

// A closing newline adds no empty last line, so "a\n" gives one line, which the missing key test
// relies on when it counts. Blank lines in between are kept as empty strings.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Gives the first match or nullptr. The pointer leads into the page driver's own records, so use
// it before another load can add to them.
const ResourceRecord* find_resource(const PageDriver& page, int load, std::string_view uri) {
  for (const ResourceRecord& record : page.resources()) {
    if (record.load == load && record.uri == uri) return &record;
  }
  return nullptr;
}

bool under(std::string_view uri, std::string_view origin) { return uri.starts_with(origin); }

// The tests of what the first load showed; each needs that load to have finished.
class FirstLoadTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so an unfinished load gives this
  // one message instead of a string of misleading mismatches.
  void SetUp() override {
    ASSERT_TRUE(first.loaded) << "the first load or one of its resources never finished";
  }
  // Set when the fixture is constructed, before SetUp runs, so session() must already be usable by
  // then.
  PageDriver& page = session().page;
  const FirstLoad& first = session().first_load;
};

TEST_F(FirstLoadTest, TheWebViewShowsThePageAddress) { EXPECT_EQ(page.page_address(), first.uri); }

TEST_F(FirstLoadTest, EveryResourceIsAnsweredWithItsContentType) {
  for (const ExpectedResource& expected : kPageResources) {
    const std::string uri = page.page_address() + std::string(expected.path);
    const ResourceRecord* record = find_resource(page, kFirstLoad, uri);
    // Status, type and failure are joined into one text, so one comparison covers them and its
    // message tells which went wrong. A failed record never matches, even with status 200, because
    // the reason is appended.
    const std::string seen = record == nullptr
                                 ? "never requested"
                                 : std::to_string(record->status) + " " + record->mime_type +
                                       (record->failed ? " (failed: " + record->error + ")" : "");
    EXPECT_EQ("200 " + std::string(expected.mime_type), seen) << uri;
  }
}

// The reverse of the test before: it starts from the requests and looks each one up in the table.
// Strays are collected so that one message names them together.
TEST_F(FirstLoadTest, ThePageAsksTheSchemeForNothingElse) {
  const std::string& origin = page.page_address();
  std::string others;
  for (const ResourceRecord& record : page.resources()) {
    if (record.load != kFirstLoad || !under(record.uri, origin)) continue;
    bool known = false;
    for (const ExpectedResource& expected : kPageResources) {
      known = known || record.uri == origin + std::string(expected.path);
    }
    if (!known) others += " " + record.uri;
  }
  EXPECT_EQ("", others);
}

TEST_F(FirstLoadTest, EveryRemoteLoadIsAskedForAndRefused) {
  for (std::string_view uri : kRemoteLoads) {
    const ResourceRecord* record = find_resource(page, kFirstLoad, uri);
    EXPECT_TRUE(record != nullptr && record->failed)
        << uri << (record == nullptr ? " was never requested" : " was answered");
  }
  // The second pass catches remote addresses missing from kRemoteLoads: they may be asked for, but
  // none may be answered.
  std::string answered;
  for (const ResourceRecord& record : page.resources()) {
    if (record.load == kFirstLoad && !under(record.uri, page.page_address()) && !record.failed) {
      answered += " " + record.uri;
    }
  }
  EXPECT_EQ("", answered) << "no remote load is answered";
}

TEST_F(FirstLoadTest, WithNoNetworkTheEmbeddedJQueryTakesOver) {
  EXPECT_TRUE(items_match({"typeof jQuery", "version", "embedded script element"},
                          {"function", "3.7.1", "true"}, first.jquery));
}

TEST_F(FirstLoadTest, NoDiagnosticLineOnStandardError) {
  std::string asset_lines;
  for (const std::string& line : lines_of(first.standard_error)) {
    // Only lines beginning with "Asset" count against the shell. Other output, such as a toolkit's
    // warnings, is printed for the reader and does not fail the test.
    if (line.starts_with("Asset")) {
      asset_lines += line + " | ";
    } else if (!line.empty()) {
      std::cout << "# standard error during the load: " << line << '\n';
    }
  }
  EXPECT_EQ("", asset_lines);
}

TEST_F(FirstLoadTest, ShowsThePageInItsStateAtLoad) {
  // With nothing expected, each difference becomes a surplus item and fails, for example
  // "difference expected '(nothing)', got 'date holds 15'".
  EXPECT_TRUE(items_match({"difference"}, {}, first.differences));
}

// The capture that watched the first load does see the diagnostic when a key is missing.
TEST(MissingKey, FallsBackToTheEntryPageWithItsOneDiagnosticLine) {
  Session& s = session();
  // Capturing starts just before the request, so that only what is written during it is counted.
  ASSERT_TRUE(s.capture.start()) << "standard error cannot be captured";
  const ScriptResult fetched = s.page.run_async(
      "const response = await fetch('jssource/'); const body = await response.text();"
      " return [String(response.status), String(body.startsWith('<!DOCTYPE html>'))];");
  // Stopped once the script has returned; the test counts on the diagnostic being written by the
  // time the response has been read.
  const std::vector<std::string> lines = lines_of(s.capture.stop());
  EXPECT_TRUE(items_match({"status", "entry page"}, {"200", "true"}, fetched));
  std::string diagnostics;
  for (const std::string& line : lines) diagnostics += line + " | ";
  // The count matters as much as the text: a repeated diagnostic, or an unrelated line written
  // meanwhile, fails the test too.
  EXPECT_TRUE(lines.size() == 1 &&
              lines[0] == "Asset `jssource` not found; fallback to jssource.html")
      << diagnostics;
}

struct RefusedNavigation {
  std::string_view name;  // the test's name
  std::string_view what;
  bool from_page;  // the page's own script navigates, rather than the view being told to load
  std::string_view uri;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const RefusedNavigation& navigation, std::ostream* out) { *out << navigation.what; }

constexpr std::array<RefusedNavigation, 4> kRefusedNavigations{{
    {"FileUrl", "a load of a file: URL", false, "file:///etc/hostname"},
    {"HttpsUrl", "a load of an https URL", false, "https://example.com/"},
    {"OtherHostOnTheScheme", "a load of another host on the scheme", false,
     "numora://localhost.example/index.html"},
    {"PageMovingToAnotherOrigin", "the page moving itself to another origin", true,
     "https://example.com/elsewhere"},
}};

class RefusedNavigationTest : public ::testing::TestWithParam<RefusedNavigation> {};

// Leaves two traces in the page, a property on window and a typed text, then tries to navigate. A
// new document would have neither, so finding both afterwards shows that the same document is
// still there.
TEST_P(RefusedNavigationTest, IsRefusedAndLeavesThePage) {
  PageDriver& page = session().page;
  const RefusedNavigation& navigation = GetParam();
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const std::string marker = js_string(navigation.what);
  page.run("__numoraProbe.type('entered_text', 'Anna Ozola'); window.__numoraMarker = " + marker +
           "; true");
  // Taken after the fresh load has finished, so its own decisions and start are not counted. The
  // old count is also the index of the first new record: with 3 decisions before, the new one is
  // at [3].
  const std::string uri_before = page.uri();
  const int started = page.loads_started();
  const size_t asked = page.decisions_asked().size();
  const size_t let_through = page.decisions_let_through().size();

  if (navigation.from_page) {
    page.run("location.href = " + js_string(navigation.uri) + "; true");
  } else {
    page.load_uri(navigation.uri);
  }
  const bool decided = page.wait_until([&] { return page.decisions_asked().size() > asked; }, 10);
  // When the wait ends without a decision, "no decision" is compared instead, which keeps the
  // index within the list.
  EXPECT_EQ(navigation.uri, decided ? page.decisions_asked()[asked].uri : "no decision")
      << "it is put to the shell's navigation decision";
  std::string passed;
  for (size_t i = let_through; i < page.decisions_let_through().size(); ++i) {
    passed += " " + page.decisions_let_through()[i].uri;
  }
  // The count of started loads is checked as well, so a load that began without appearing among
  // the decisions let through is also noticed.
  EXPECT_TRUE(passed.empty() && page.loads_started() == started) << "let through:" << passed;
  const ScriptResult after =
      page.run("[window.__numoraMarker, document.getElementById('entered_text').value]");
  EXPECT_TRUE(items_match({"document", "entered_text"},
                          {std::string(navigation.what), "Anna Ozola"}, after))
      << "the page is unchanged";
  EXPECT_EQ(uri_before, page.uri()) << "the web view's address is unchanged";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Shell, RefusedNavigationTest, ::testing::ValuesIn(kRefusedNavigations),
                         [](const auto& info) { return std::string(info.param.name); });

// "Notīrīt": the real POST, and the page back in its state at load.
TEST(Clear, PostsToTheSchemeAndShowsThePageAsAtLoad) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  // Changes the alphabet and the five input fields that differencesFromLoad() looks at, and runs
  // both calculators, so that a match with the load later on cannot come from something left
  // untouched.
  const ScriptResult filled = page.run(
      "(() => { const p = __numoraProbe; p.choose('3'); p.type('entered_text', 'Straße');"
      " p.click('btn1'); p.type('date', '15'); p.type('month', '07'); p.type('year', '1985');"
      " p.type('interesting_year', '2025'); p.click('btn2');"
      " const o = readPageOutputs();"
      " return [o.result_text, o.sum, String(p.shown('btn1')), String(p.shown('btn2'))];"
      " })()");
  EXPECT_TRUE(items_match({"result_text", "sum", "btn1 shown", "btn2 shown"},
                          {"129135", "369347", "false", "false"}, filled))
      << "both calculators have run and both buttons are hidden";

  // Noted after the filling and before the click, so that the wait and the loop below see only
  // what the click causes.
  const size_t let_through = page.decisions_let_through().size();
  const int finished = page.loads_finished();
  const std::string own_address = page.page_address() + "#notirit";
  // The click and the reading share one script because the submit listener runs during click(),
  // while the document that replaces this one starts without probe.submitted. If no submit event
  // came, the empty list makes all three items read "(nothing)".
  const ScriptResult submitted =
      page.run("__numoraProbe.click('btn0'); __numoraProbe.submitted || []");
  EXPECT_TRUE(items_match({"method", "address", "fields"}, {"post", own_address, "0"}, submitted))
      << "\"Notīrīt\" submits its form by POST with no field to #notirit";
  // Fatal, because the checks that follow read the new document and would otherwise judge the old
  // one.
  ASSERT_TRUE(page.wait_for_load(finished)) << "\"Notīrīt\" loads the page anew";
  // Keeps the last navigation let through since the click, or "none" when there was none.
  std::string navigation = "none";
  for (size_t i = let_through; i < page.decisions_let_through().size(); ++i) {
    const NavigationRecord& record = page.decisions_let_through()[i];
    navigation =
        (record.form_submission ? "form submission to " : "other navigation to ") + record.uri;
  }
  EXPECT_EQ("form submission to " + own_address, navigation)
      << "the shell lets the clear request through to the scheme";

  const MainResponse response = page.main_response();
  EXPECT_EQ("200 text/html", response.present
                                 ? std::to_string(response.status) + " " + response.mime_type
                                 : "no response")
      << "the scheme answers the clear request with the entry page";
  EXPECT_TRUE(items_match({"difference"}, {}, page.run("__numoraProbe.differencesFromLoad()")))
      << "after \"Notīrīt\" the page is in its state at load";
  // Complements the check above, which goes by fixed values: this one compares the probe's whole
  // state text with the one taken before any test had touched the page.
  EXPECT_EQ(session().first_load.state, page.run("__numoraProbe.state()").text)
      << "after \"Notīrīt\" the page shows what the first load showed";
}

}  // namespace
}  // namespace numora::e2e
