// What the shell does around the page: resources and their types, no network, standard error,
// the window, its title, refused navigations and the clear request.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "page_checks.h"

namespace numora::e2e {
namespace {

struct ExpectedResource {
  std::string_view path;  // after the page address
  std::string_view mime_type;
};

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

constexpr std::array<std::string_view, 3> kRemoteLoads{
    "https://code.jquery.com/jquery-3.7.1.min.js",
    "https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js",
    "https://fonts.googleapis.com/css2?family=Roboto:wght@300&display=swap",
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

const ResourceRecord* find_resource(const PageDriver& page, int load, std::string_view uri) {
  for (const ResourceRecord& record : page.resources()) {
    if (record.load == load && record.uri == uri) return &record;
  }
  return nullptr;
}

bool under(std::string_view uri, std::string_view origin) { return uri.starts_with(origin); }

void check_page_resources(Session& session, int load) {
  const std::string& origin = session.page.page_address();
  for (const ExpectedResource& expected : kPageResources) {
    const std::string uri = origin + std::string(expected.path);
    const ResourceRecord* record = find_resource(session.page, load, uri);
    const std::string seen =
        record == nullptr ? "never requested"
                          : std::to_string(record->status) + " " + record->mime_type +
                                (record->failed ? " (failed: " + record->error + ")" : "");
    session.checks.expect_eq(uri + " is answered with its content type",
                             "200 " + std::string(expected.mime_type), seen);
  }
  std::string others;
  for (const ResourceRecord& record : session.page.resources()) {
    if (record.load != load || !under(record.uri, origin)) continue;
    bool known = false;
    for (const ExpectedResource& expected : kPageResources) {
      known = known || record.uri == origin + std::string(expected.path);
    }
    if (!known) others += " " + record.uri;
  }
  session.checks.expect("the page asks the scheme for nothing else", others.empty(), others);
}

void check_remote_loads_refused(Session& session, int load) {
  const std::string& origin = session.page.page_address();
  for (std::string_view uri : kRemoteLoads) {
    const ResourceRecord* record = find_resource(session.page, load, uri);
    session.checks.expect(std::string(uri) + " is asked for and refused",
                          record != nullptr && record->failed,
                          record == nullptr ? "never requested" : "it was answered");
  }
  std::string answered;
  for (const ResourceRecord& record : session.page.resources()) {
    if (record.load == load && !under(record.uri, origin) && !record.failed) {
      answered += " " + record.uri;
    }
  }
  session.checks.expect("no remote load is answered", answered.empty(), answered);
}

}  // namespace

void expect_items(CheckRunner& checks, std::string_view name,
                  const std::vector<std::string_view>& labels,
                  const std::vector<std::string>& expected, const ScriptResult& actual) {
  if (!actual.ok) {
    checks.expect(name, false, "the script failed: " + actual.text);
    return;
  }
  std::string differences;
  for (size_t i = 0; i < expected.size() || i < actual.items.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < actual.items.size() ? actual.items[i] : "(nothing)";
    if (want == got) continue;
    const std::string label = i < labels.size() ? std::string(labels[i]) : std::to_string(i);
    differences += (differences.empty() ? "" : "; ") + label + " expected '" + want +
                   "', got '" + got + "'";
  }
  checks.expect(name, differences.empty(), differences);
}

void check_first_load(Session& session) {
  PageDriver& page = session.page;
  CheckRunner& checks = session.checks;
  const bool loaded = page.wait_for_load(0) && page.wait_for_resources();
  const std::string written = session.capture.stop();
  if (!checks.expect("the page loads", loaded)) return;
  const char* uri = webkit_web_view_get_uri(page.view());
  checks.expect_eq("the web view shows the page address", page.page_address(), uri ? uri : "");

  check_page_resources(session, 1);
  check_remote_loads_refused(session, 1);
  const ScriptResult jquery = page.run(
      "[typeof jQuery, typeof jQuery === 'function' ? jQuery.fn.jquery : '',"
      " String(document.querySelector('script[src=\"vendor/jquery-3.7.1.min.js\"]') !== null)]");
  expect_items(checks, "with no network the embedded jQuery 3.7.1 takes over",
               {"typeof jQuery", "version", "embedded script element"},
               {"function", "3.7.1", "true"}, jquery);

  std::string asset_lines;
  for (const std::string& line : lines_of(written)) {
    if (line.starts_with("Asset")) asset_lines += line + " | ";
    else if (!line.empty()) CheckRunner::note("standard error during the load: " + line);
  }
  checks.expect("no diagnostic line on standard error during a normal load", asset_lines.empty(),
                asset_lines);

  // The same capture does see the diagnostic when a key is missing.
  session.capture.start();
  const ScriptResult fetched = page.run_async(
      "const response = await fetch('jssource/'); const body = await response.text();"
      " return [String(response.status), String(body.startsWith('<!DOCTYPE html>'))];");
  const std::vector<std::string> lines = lines_of(session.capture.stop());
  expect_items(checks, "a missing key falls back to the entry page", {"status", "entry page"},
               {"200", "true"}, fetched);
  std::string diagnostics;
  for (const std::string& line : lines) diagnostics += line + " | ";
  checks.expect("a missing key writes exactly its one diagnostic line",
                lines.size() == 1 && lines[0] == "Asset `jssource` not found; fallback to jssource.html",
                diagnostics);

  const ScriptResult state = page.run("__numoraProbe.state()");
  session.state_at_load = state.text;
  expect_items(checks, "the first load shows the page in its state at load", {"difference"}, {},
               page.run("__numoraProbe.differencesFromLoad()"));
}

void check_window(Session& session) {
  CheckRunner& checks = session.checks;
  GtkWidget* view = GTK_WIDGET(session.page.view());
  session.page.wait_until([&] { return gtk_widget_get_mapped(view) && gtk_compat::width(view) > 0; });
  checks.expect_eq("the window is titled Numora", "Numora",
                   gtk_window_get_title(session.page.window()));
  expect_items(checks, "the page's own title is Numora", {"title"}, {"Numora"},
               session.page.run("[document.title]"));
  const std::string size =
      std::to_string(gtk_compat::width(view)) + "x" + std::to_string(gtk_compat::height(view));
  checks.expect_eq("the web view is given 650x720", "650x720", size);

  GtkWidget* bar = gtk_compat::previous_sibling(view);
  GtkWidget* content = gtk_widget_get_parent(view);
  const bool has_bar = bar != nullptr && gtk_compat::is_menu_bar(bar) && gtk_compat::height(bar) > 0;
  checks.expect("a menu bar stands right above the web view", has_bar);
  if (!has_bar) return;
  int x = -1, y = -1;
  if (!gtk_compat::position_in(view, content, x, y)) x = y = -1;
  const int bar_height = gtk_compat::height(bar);
  checks.expect_eq("the web view starts below the menu bar",
                   "0," + std::to_string(bar_height),
                   std::to_string(x) + "," + std::to_string(y));
  checks.expect_eq("the window's content is the menu bar and 720 below it",
                   "650x" + std::to_string(720 + bar_height),
                   std::to_string(gtk_compat::width(content)) + "x" +
                       std::to_string(gtk_compat::height(content)));
}

void check_title(Session& session) {
  PageDriver& page = session.page;
  const ScriptResult set = page.run("document.title = 'Cits virsraksts'; document.title");
  const bool seen = page.wait_until([&] {
    const char* title = webkit_web_view_get_title(page.view());
    return title != nullptr && std::string_view(title) == "Cits virsraksts";
  });
  session.checks.expect("the web view reports the document's new title", set.ok && seen);
  session.checks.expect_eq("the window title stays Numora", "Numora",
                           gtk_window_get_title(page.window()));
}

namespace {

struct RefusedNavigation {
  std::string_view what;
  bool from_page;  // the page's own script navigates, rather than the view being told to load
  std::string_view uri;
};

constexpr std::array<RefusedNavigation, 4> kRefusedNavigations{{
    {"a load of a file: URL", false, "file:///etc/hostname"},
    {"a load of an https URL", false, "https://example.com/"},
    {"a load of another host on the scheme", false, "numora://localhost.example/index.html"},
    {"the page moving itself to another origin", true, "https://example.com/elsewhere"},
}};

}  // namespace

void check_refused_navigations(Session& session) {
  PageDriver& page = session.page;
  CheckRunner& checks = session.checks;
  if (!checks.require("navigations: a fresh page", page.load_page())) return;
  for (const RefusedNavigation& navigation : kRefusedNavigations) {
    const std::string name(navigation.what);
    const std::string marker = js_string(name);
    page.run("__numoraProbe.type('entered_text', 'Anna Ozola'); window.__numoraMarker = " + marker +
             "; true");
    const std::string uri_before = webkit_web_view_get_uri(page.view());
    const int started = page.loads_started();
    const size_t asked = page.decisions_asked().size();
    const size_t let_through = page.decisions_let_through().size();

    if (navigation.from_page) {
      page.run("location.href = " + js_string(navigation.uri) + "; true");
    } else {
      webkit_web_view_load_uri(page.view(), std::string(navigation.uri).c_str());
    }
    const bool decided = page.wait_until([&] { return page.decisions_asked().size() > asked; }, 10);
    checks.expect_eq(name + " is put to the shell's navigation decision", navigation.uri,
                     decided ? page.decisions_asked()[asked].uri : "no decision");
    std::string passed;
    for (size_t i = let_through; i < page.decisions_let_through().size(); ++i) {
      passed += " " + page.decisions_let_through()[i].uri;
    }
    checks.expect(name + " is refused", passed.empty() && page.loads_started() == started,
                  "let through:" + passed);
    const ScriptResult after =
        page.run("[window.__numoraMarker, document.getElementById('entered_text').value]");
    expect_items(checks, name + " leaves the page unchanged", {"document", "entered_text"},
                 {name, "Anna Ozola"}, after);
    checks.expect_eq(name + " leaves the web view's address", uri_before,
                     webkit_web_view_get_uri(page.view()));
  }
}

void check_clear(Session& session) {
  PageDriver& page = session.page;
  CheckRunner& checks = session.checks;
  if (!checks.require("clear: a fresh page", page.load_page())) return;
  const ScriptResult filled = page.run(
      "(() => { const p = __numoraProbe; p.choose('3'); p.type('entered_text', 'Straße');"
      " p.click('btn1'); p.type('date', '15'); p.type('month', '07'); p.type('year', '1985');"
      " p.type('interesting_year', '2025'); p.click('btn2');"
      " return [p.letters()[0], p.birth()[0], String(p.shown('btn1')), String(p.shown('btn2'))];"
      " })()");
  expect_items(checks, "clear: both calculators have run and both buttons are hidden",
               {"result_text", "sum", "btn1 shown", "btn2 shown"},
               {"129135", "369347", "false", "false"}, filled);

  const size_t let_through = page.decisions_let_through().size();
  const int finished = page.loads_finished();
  const std::string own_address = page.page_address() + "#notirit";
  const ScriptResult submitted =
      page.run("__numoraProbe.click('btn0'); __numoraProbe.submitted || []");
  expect_items(checks, "\"Notīrīt\" submits its form by POST with no field to #notirit",
               {"method", "address", "fields"}, {"post", own_address, "0"}, submitted);
  const bool loaded = page.wait_for_load(finished);
  checks.expect("\"Notīrīt\" loads the page anew", loaded);
  std::string navigation = "none";
  for (size_t i = let_through; i < page.decisions_let_through().size(); ++i) {
    const NavigationRecord& record = page.decisions_let_through()[i];
    const bool form = record.navigation_type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
    navigation = (form ? "form submission to " : "other navigation to ") + record.uri;
  }
  checks.expect_eq("the shell lets the clear request through to the scheme",
                   "form submission to " + own_address, navigation);

  WebKitWebResource* main = webkit_web_view_get_main_resource(page.view());
  WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
  const char* mime = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  checks.expect_eq("the scheme answers the clear request with the entry page", "200 text/html",
                   response ? std::to_string(webkit_uri_response_get_status_code(response)) + " " +
                                  (mime ? mime : "")
                            : "no response");
  expect_items(checks, "after \"Notīrīt\" the page is in its state at load", {"difference"}, {},
               page.run("__numoraProbe.differencesFromLoad()"));
  checks.expect_eq("after \"Notīrīt\" the page shows what the first load showed",
                   session.state_at_load, page.run("__numoraProbe.state()").text);
}

}  // namespace numora::e2e
