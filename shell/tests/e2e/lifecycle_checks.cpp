// What keeps the page alive and reachable for a whole run: website data kept in memory only, a
// page that comes back when its process dies, and a keyboard focus that goes round the page.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gtk/page_view.h"
#include "page_session.h"

namespace numora::e2e {
namespace {

// The fields of /proc/PID/stat after the command's name (state first), empty when there is none.
std::vector<std::string> stat_fields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  const size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return {};
  std::istringstream rest(line.substr(end_of_name + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The parent of process `pid`, from /proc; 0 when it cannot be read.
pid_t parent_of(pid_t pid) {
  const std::vector<std::string> fields = stat_fields(pid);
  return fields.size() > 1 ? static_cast<pid_t>(std::atol(fields[1].c_str())) : 0;
}

// This program's descendants whose command name is `name` (at most 15 characters, as the
// kernel keeps it).
std::vector<pid_t> descendants_named(const std::string& name) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string file = entry.path().filename().string();
    if (file.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(file);
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    if (command != name) continue;
    for (pid_t up = parent_of(pid); up > 1; up = parent_of(up)) {
      if (up == getpid()) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

// When process `pid` started, in clock ticks after boot: with it a pid (or a thread's id, which
// /proc also answers) taken again at once is told from the process that had it.
std::string start_time(pid_t pid) {
  const std::vector<std::string> fields = stat_fields(pid);
  return fields.size() > 19 ? fields[19] : "";
}

// Whether process `pid`, started at `started`, has ended: gone, a zombie its parent has not
// reaped yet, or its pid another's now.
bool ended(pid_t pid, const std::string& started) {
  const std::vector<std::string> fields = stat_fields(pid);
  return fields.size() <= 19 || fields[0] == "Z" || fields[19] != started;
}

// Calculates 'Anna Ozola' in the Latvian alphabet with Enter and returns result_text.
std::string anna_ozola(PageDriver& page) {
  const ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.choose('1'); p.type('entered_text', 'Anna Ozola');"
      " p.enter('entered_text'); return readPageOutputs().result_text; })()");
  return result.ok ? result.text : "the script failed: " + result.text;
}

TEST(WebsiteData, IsKeptInMemoryOnly) {
  EXPECT_TRUE(test_compat::is_ephemeral(session().page.view()));
}

// Each way for the web process to end, then the page must be back in its state at load and
// calculate. Two ends in a row stay below the shell's limit on restarts.
TEST(WebProcess, WhenItEndsThePageComesBackAndCalculates) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  struct End {
    const char* how;
    bool (*end)(PageDriver&);
  };
  const End ends[] = {
      {"ended by WebKit",
       [](PageDriver& p) {
         webkit_web_view_terminate_web_process(p.view());
         return true;
       }},
      {"killed with SIGKILL",
       [](PageDriver&) {
         const std::vector<pid_t> web = descendants_named("WebKitWebProces");
         return web.size() == 1 && kill(web[0], SIGKILL) == 0;
       }},
  };
  for (const End& end : ends) {
    const int finished = page.loads_finished();
    ASSERT_TRUE(end.end(page)) << end.how << ": the web process could not be ended";
    ASSERT_TRUE(page.wait_for_load(finished)) << end.how << ": the page is not loaded anew";
    EXPECT_TRUE(items_match({"difference"}, {}, page.run("__numoraProbe.differencesFromLoad()")))
        << end.how << ": the page is in its state at load";
    EXPECT_EQ("1331 55591", anna_ozola(page)) << end.how;
  }
}

TEST(NetworkProcess, WhenItIsKilledCalculatingAndClearingGoOn) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const std::vector<pid_t> network = descendants_named("WebKitNetworkPr");
  ASSERT_EQ(1u, network.size()) << "one network process";
  const std::string started = start_time(network[0]);
  ASSERT_EQ(0, kill(network[0], SIGKILL));
  // As after a crash some time ago: the process has gone before the page needs it again.
  ASSERT_TRUE(page.wait_until([&] { return ended(network[0], started); }))
      << "the network process ends";
  page.wait_until([] { return false; }, 1);
  EXPECT_EQ("1331 55591", anna_ozola(page));
  const int finished = page.loads_finished();
  page.run("document.getElementById('btn0').click(); true");
  ASSERT_TRUE(page.wait_for_load(finished)) << "\"Notīrīt\" shows the page anew";
  EXPECT_TRUE(items_match({"difference"}, {}, page.run("__numoraProbe.differencesFromLoad()")));
  EXPECT_EQ("1331 55591", anna_ozola(page));
}

// Real key presses through the X server, as a person types them.
void press(const std::string& keys) {
  const std::string command = "xdotool key --clearmodifiers " + test_compat::with_real_f10(keys);
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr))
      << command;
}

// Runs the xdotool `command` to its end while the window waits: every key is queued before the
// window handles the first.
void press_all_at_once(const std::string& command) {
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr))
      << command;
}

// Runs `command` to its end while the window goes on handling what comes: its exit status, or
// -1 when it could not start or did not end within a minute (it is ended then).
int run_while_window_runs(PageDriver& page, const std::string& command) {
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr)) return -1;
  GPid pid = 0;
  const bool started =
      g_spawn_async(nullptr, argv, nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                    nullptr, nullptr, &pid, nullptr);
  g_strfreev(argv);
  if (!started) return -1;
  // Outlives a wait that gave up: the watch may still come later.
  using Outcome = std::shared_ptr<std::optional<int>>;
  const Outcome outcome = std::make_shared<std::optional<int>>();
  g_child_watch_add_full(
      G_PRIORITY_DEFAULT, pid,
      +[](GPid child, gint wait_status, gpointer data) {
        **static_cast<Outcome*>(data) = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        g_spawn_close_pid(child);
      },
      new Outcome(outcome), [](gpointer data) { delete static_cast<Outcome*>(data); });
  if (!page.wait_until([&] { return outcome->has_value(); }, 60)) {
    kill(pid, SIGTERM);
    page.wait_until([&] { return outcome->has_value(); }, 10);
  }
  return outcome->value_or(-1);
}

// Whether the page has the keyboard focus, and the id of its focused element.
std::string page_focus(PageDriver& page) {
  const ScriptResult focus = page.run(
      "(document.hasFocus() ? 'page:' : 'elsewhere:') +"
      " (document.activeElement ? document.activeElement.id : '')");
  return focus.ok ? focus.text : "the script failed: " + focus.text;
}

// Waits until the focus is `expected` and stays there a moment (on its way back from a closing
// menu it passes the window's other widgets); what it is in the end.
std::string focus_after(PageDriver& page, const std::string& expected) {
  constexpr gint64 kSteady = 300'000;  // µs
  std::string now;
  gint64 since = 0;
  page.wait_until(
      [&] {
        now = page_focus(page);
        if (now != expected) {
          since = 0;
          return false;
        }
        if (since == 0) since = g_get_monotonic_time();
        return g_get_monotonic_time() - since >= kSteady;
      },
      10);
  return now;
}

// Whether the window is on an X server, where xdotool can press keys.
bool on_x_server() {
  return std::string_view(G_OBJECT_TYPE_NAME(gdk_display_get_default())) == "GdkX11Display";
}

// The X id of the window, as xdotool finds it by its title; empty when it finds none.
std::string x_window_id(PageDriver& page) {
  const std::string command = "sh -c \"xdotool search --onlyvisible --name '^" +
                              std::string(gtk_window_get_title(page.window())) + "$' | head -n 1\"";
  gchar* out = nullptr;
  if (!g_spawn_command_line_sync(command.c_str(), &out, nullptr, nullptr, nullptr)) return {};
  std::string id = out != nullptr ? out : "";
  g_free(out);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// Gives the window the keyboard, as a click into it would.
::testing::AssertionResult focus_window(PageDriver& page) {
  const std::string id = x_window_id(page);
  if (id.empty()) return ::testing::AssertionFailure() << "xdotool finds no window";
  if (system(("xdotool windowfocus --sync " + id).c_str()) != 0) {
    return ::testing::AssertionFailure() << "the window does not take the focus";
  }
  return ::testing::AssertionSuccess();
}

TEST(KeyboardFocus, GoesRoundThePageAndComesBackFromTheMenuBar) {
  if (!on_x_server()) GTEST_SKIP() << "the keys are pressed with xdotool, which needs an X server";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ASSERT_TRUE(focus_window(page));
  page.run("document.getElementById('btn0').focus(); true");
  ASSERT_EQ("page:btn0", focus_after(page, "page:btn0"));

  GtkWidget* menu_bar = test_compat::menu_bar_of(page.window());
  struct Step {
    const char* keys;
    const char* focus;  // what has the focus afterwards; nullptr while a menu is open
  };
  const Step steps[] = {
      {"Tab", "page:entered_text"},  // past the last control to the first
      {"shift+Tab", "page:btn0"},    // and back before the first to the last
      {"Tab", "page:entered_text"},  // every round the same
      {"shift+Tab", "page:btn0"},
      {"Tab", "page:entered_text"},
      {"Tab", "page:date"},     // inside the page, Tab goes on as the page orders it
      {"F10", nullptr},         // the menu bar
      {"Escape", "page:date"},  // and back in the page where it was
      {"shift+Tab", "page:entered_text"},
      {"shift+Tab", "page:btn0"},
  };
  for (const Step& step : steps) {
    press(step.keys);
    const bool menu_expected = step.focus == nullptr;
    EXPECT_TRUE(page.wait_until(
        [&] { return test_compat::menu_open(page.window(), menu_bar) == menu_expected; }, 10))
        << "after " << step.keys << " a menu is " << (menu_expected ? "open" : "closed");
    if (step.focus != nullptr) {
      EXPECT_EQ(step.focus, focus_after(page, step.focus)) << "after " << step.keys;
    }
  }
  press("Escape");  // leaves no menu open for the tests after this one
}

// `count` times the presses `keys` (one or more, separated by spaces) from the text field, all
// sent before the window handles the first (the test's main loop waits for xdotool), or one at a
// time with `delay_ms` between them while the window runs.
std::string focus_after_presses(PageDriver& page, const std::string& keys, int count,
                                int delay_ms) {
  page.run("document.getElementById('entered_text').focus(); true");
  if (focus_after(page, "page:entered_text") != "page:entered_text") return "no start";
  std::string command = "xdotool key --clearmodifiers --delay " + std::to_string(delay_ms);
  for (int i = 0; i < count; ++i) command += " " + test_compat::with_real_f10(keys);
  if (delay_ms == 0) {
    press_all_at_once(command);
  } else {
    EXPECT_EQ(0, run_while_window_runs(page, command)) << command;
  }
  // Settled: the same focus for two seconds in a row, within 30 s.
  std::string last = page_focus(page);
  int same = 0;
  for (int second = 0; second < 30 && same < 2; ++second) {
    page.wait_until([] { return false; }, 1);
    const std::string now = page_focus(page);
    same = now == last ? same + 1 : 0;
    last = now;
  }
  if (same < 2) {
    ADD_FAILURE() << "after " << count << " x " << keys << " the focus still moved after 30 s, to "
                  << last;
  }
  return last;
}

TEST(KeyboardFocus, LandsWhereSlowPressesLandHoweverFastTheKeysCome) {
  if (!on_x_server()) GTEST_SKIP() << "the keys are pressed with xdotool, which needs an X server";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ASSERT_TRUE(focus_window(page));
  GtkWidget* menu_bar = test_compat::menu_bar_of(page.window());
  struct Case {
    const char* keys;
    int count;
    int slow_ms;                     // between the slow presses
    std::vector<int> fast_ms = {0};  // between the fast ones; 0: all sent at once
  };
  const Case cases[] = {
      {"Tab", 50, 60},
      {"shift+Tab", 22, 60},
      {"Tab", 100, 60},
      // Out of the menu bar and on at once: on its way back the focus passes the bar's items.
      {"F10 Escape Tab", 1, 300, {0, 10}},
      {"F10 Escape shift+Tab", 1, 300, {0, 10}},
      {"F10 Escape Tab Tab", 1, 300, {0, 10}},
      {"F10 Escape Tab", 3, 300, {0, 10}},
  };
  for (const Case& c : cases) {
    const std::string slow = focus_after_presses(page, c.keys, c.count, c.slow_ms);
    for (const int delay : c.fast_ms) {
      const std::string fast = focus_after_presses(page, c.keys, c.count, delay);
      EXPECT_EQ(slow, fast) << c.count << " x " << c.keys << ", " << delay << " ms apart";
    }
  }
  // Leaves no menu open for the tests after this one.
  if (test_compat::menu_open(page.window(), menu_bar)) press("Escape");
}

// Turns the main loop for `ms` milliseconds.
void pause(PageDriver& page, guint ms) {
  bool over = false;
  const guint timer = g_timeout_add(
      ms,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  if (!page.wait_until([&] { return over; }, ms / 1000 + 2)) g_source_remove(timer);
}

// Waits until the page has had `count` presses of Tab or Shift+Tab since the count began
// (count_tabs), and a moment more; false when they have not all come within a minute. Read
// four times a second: a script sent after each answer would keep the view from sending the
// page its keys.
::testing::AssertionResult tabs_arrived(PageDriver& page, int count) {
  std::string seen;
  for (int i = 0; i < 240; ++i) {
    pause(page, 250);
    seen = page.run("String(window.tabsSeen)").text;
    if (seen == std::to_string(count)) {
      pause(page, 500);  // where a Tab that left the page is brought back in
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "the page had " << seen << " of " << count << " Tabs";
}

void count_tabs(PageDriver& page) {
  page.run(
      "if (window.tabsSeen === undefined) addEventListener('keydown', event => {"
      " if (event.keyCode === 9) ++window.tabsSeen; }, true);"
      " window.tabsSeen = 0; true");
}

// The page's stops in the order Tab visits them, found by pressing Tab slowly from the text field
// until it comes back there; empty when a press leaves the page or the round never closes.
std::vector<std::string> tab_stops(PageDriver& page) {
  page.run("document.getElementById('entered_text').focus(); true");
  std::string at = focus_after(page, "page:entered_text");
  std::vector<std::string> stops;
  while (at.starts_with("page:") && at.size() > 5 && stops.size() < 100) {
    if (!stops.empty() && at == "page:" + stops.front()) return stops;
    stops.push_back(at.substr(5));
    press("Tab");
    const std::string before = at;
    page.wait_until(
        [&] {
          at = page_focus(page);
          return at != before && at.starts_with("page:") && at.size() > 5;
        },
        10);
  }
  return {};
}

// A sequence of Tab (+1) and Shift+Tab (-1) presses, and of F10 then Escape (0: into the menu
// bar and out), sent at once from the page's first or last stop.
struct KeyBurst {
  std::string what;
  bool from_last;
  std::vector<int> steps;
  std::string setup = {};  // a script run first
};

std::vector<KeyBurst> mixed_bursts() {
  std::vector<KeyBurst> bursts{
      {"Tab at the last stop, then Shift+Tab", true, {+1, -1}},
      {"Shift+Tab at the first stop, then Tab", false, {-1, +1}},
      {"Tab at the last stop, then Shift+Tab twice", true, {+1, -1, -1}},
      {"Shift+Tab at the first stop, then Tab twice", false, {-1, +1, +1}},
      {"F10 and Escape, then Tab at the last stop", true, {0, +1}},
      {"F10 and Escape, then Shift+Tab at the first stop", false, {0, -1}},
      {"Tab at the last stop, then the menu bar between each of Tab and Shift+Tab twice",
       true,
       {+1, 0, +1, 0, -1, 0, -1}},
  };
  KeyBurst mixed{"50 mixed", true, {}};
  unsigned state = 12345;  // a fixed sequence, the same on every run
  for (int i = 0; i < 50; ++i) {
    state = state * 1103515245u + 12345u;
    mixed.steps.push_back((state >> 16) % 2 == 0 ? +1 : -1);
  }
  bursts.push_back(mixed);
  KeyBurst alternating{"200 alternating from the last stop", true, {}};
  for (int i = 0; i < 200; ++i) alternating.steps.push_back(i % 2 == 0 ? +1 : -1);
  bursts.push_back(alternating);
  KeyBurst backwards{"200 alternating from the first stop, Shift+Tab first", false, {}};
  for (int i = 0; i < 200; ++i) backwards.steps.push_back(i % 2 == 0 ? -1 : +1);
  bursts.push_back(backwards);
  KeyBurst sevens{"6 bursts of 7 Tab and 3 Shift+Tab", true, {}};
  for (int burst = 0; burst < 6; ++burst) {
    for (int i = 0; i < 10; ++i) sevens.steps.push_back(i < 7 ? +1 : -1);
  }
  bursts.push_back(sevens);
  // The page keeps the key to itself, and Tab leaves it for the toolkit: it comes back in all the
  // same, at the end the key went round to.
  bursts.push_back({"Tab at a last stop that keeps its keys from the window, then Tab",
                    true,
                    {+1, +1},
                    "document.getElementById(STOP).addEventListener('keydown',"
                    " event => event.stopPropagation()); true"});
  return bursts;
}

TEST(KeyboardFocus, MixedBurstsAcrossTheWrapLandWhereSlowPressesLand) {
  if (!on_x_server()) GTEST_SKIP() << "the keys are pressed with xdotool, which needs an X server";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ASSERT_TRUE(focus_window(page));
  const std::vector<std::string> stops = tab_stops(page);
  ASSERT_GE(stops.size(), 3u) << "Tab goes round the page's stops and comes back";
  const int count = static_cast<int>(stops.size());
  for (const KeyBurst& burst : mixed_bursts()) {
    // Pressed slowly, each Tab goes one stop on and each Shift+Tab one back, round the ends.
    int expected = burst.from_last ? count - 1 : 0;
    std::string command = "xdotool key --clearmodifiers --delay 0";
    int tabs = 0;
    for (const int step : burst.steps) {
      expected = ((expected + step) % count + count) % count;
      command += step > 0   ? " Tab"
                 : step < 0 ? " shift+Tab"
                            : " " + test_compat::with_real_f10("F10 Escape");
      tabs += step != 0 ? 1 : 0;
    }
    const std::string start = "page:" + stops[burst.from_last ? count - 1 : 0];
    if (!burst.setup.empty()) {
      std::string setup = burst.setup;
      setup.replace(setup.find("STOP"), 4, js_string(start.substr(5)));
      ASSERT_TRUE(page.run(setup).ok) << burst.what;
    }
    page.run("document.getElementById(" + js_string(start.substr(5)) + ").focus(); true");
    ASSERT_EQ(start, focus_after(page, start)) << burst.what;
    count_tabs(page);
    press_all_at_once(command);
    EXPECT_TRUE(tabs_arrived(page, tabs)) << burst.what;
    EXPECT_EQ("page:" + stops[expected], page_focus(page))
        << burst.what << " (" << burst.steps.size() << " keys, " << count << " stops)";
  }
}

// The text views WebKitGTK keeps inside the web view (6.0, 2.50 and 2.54 seen; none in 4.1).
std::vector<GtkTextView*> text_views_inside(GtkWidget* view) {
  std::vector<GtkTextView*> found;
  for (GtkWidget* child = test_compat::first_child(view); child != nullptr;
       child = test_compat::next_sibling(child)) {
    if (GTK_IS_TEXT_VIEW(child)) found.push_back(GTK_TEXT_VIEW(child));
  }
  return found;
}

std::string text_of(GtkTextView* view) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// Letters, editing keys and Tab typed into the page's field edit it as typed, and WebKit's own
// text view, which it hands every key to find the key's editing command, keeps none of them.
TEST(Typing, EditsThePagesFieldAndNothingElse) {
  if (!on_x_server()) GTEST_SKIP() << "the keys are pressed with xdotool, which needs an X server";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  ASSERT_TRUE(focus_window(page));
  page.run("document.getElementById('entered_text').focus(); true");
  ASSERT_EQ("page:entered_text", focus_after(page, "page:entered_text"));
  EXPECT_EQ(0, run_while_window_runs(page, "xdotool type --delay 20 'Anna Ozolx'"));
  EXPECT_EQ(0, run_while_window_runs(page,
                                     "xdotool key --clearmodifiers --delay 20 BackSpace a"
                                     " Home X Right Delete Tab shift+Tab"));
  std::string value;
  page.wait_until([&] {
    value = page.run("document.getElementById('entered_text').value").text;
    return value == "XAna Ozola";
  });
  EXPECT_EQ("XAna Ozola", value);
  EXPECT_EQ("page:entered_text", focus_after(page, "page:entered_text"))
      << "Tab and Shift+Tab go on and come back";
  const std::vector<GtkTextView*> views = text_views_inside(GTK_WIDGET(page.view()));
  for (GtkTextView* view : views) {
    EXPECT_EQ("", text_of(view)) << "WebKit's text view inside the web view";
  }
  if (views.empty()) GTEST_SKIP() << "this WebKitGTK keeps no text view inside the web view";
}

// Share of the window's pixels below the menu bar that differ from the most common one: the
// page, with its pictures and tables, differs in many; a message on the window's ground in few.
double busy_share(const std::string& window_id, int menu_bar_height) {
  const std::string command = "sh -c \"import -window " + window_id + " -crop 650x700+0+" +
                              std::to_string(menu_bar_height) +
                              " +repage -colorspace Gray -depth 8 -format %c histogram:info:- "
                              "2>/dev/null\"";
  gchar* out = nullptr;
  if (!g_spawn_command_line_sync(command.c_str(), &out, nullptr, nullptr, nullptr) || !out) {
    return -1;
  }
  // Lines of "COUNT: (...)": the largest count against the sum.
  std::istringstream lines(out);
  g_free(out);
  double total = 0, largest = 0;
  for (std::string line; std::getline(lines, line);) {
    const double count = std::atof(line.c_str());
    total += count;
    largest = std::max(largest, count);
  }
  return total > 0 ? 1 - largest / total : -1;
}

// The program itself, started again: it hands over to this run's window and ends.
int start_the_program_again(PageDriver& page) {
  gchar* program = g_shell_quote(NUMORA_EXECUTABLE);
  const int status = run_while_window_runs(page, program);
  g_free(program);
  return status;
}

// What the message in the page's place shows: its lines, and its button.
struct StoppedMessage {
  GtkWidget* widget = nullptr;
  std::vector<std::string> lines;
  GtkWidget* button = nullptr;
};

StoppedMessage stopped_message(GtkWidget* view) {
  StoppedMessage message{.widget = test_compat::next_sibling(view), .lines = {}, .button = nullptr};
  if (message.widget == nullptr) return message;
  for (GtkWidget* part = test_compat::first_child(message.widget); part != nullptr;
       part = test_compat::next_sibling(part)) {
    if (GTK_IS_LABEL(part)) message.lines.emplace_back(gtk_label_get_text(GTK_LABEL(part)));
    if (GTK_IS_BUTTON(part)) message.button = part;
  }
  return message;
}

// The seconds the message's lines say are left before the page is loaded again ("pēc 2 min 5 s"),
// or -1 when no line says it.
int seconds_left(const StoppedMessage& message) {
  for (const std::string& line : message.lines) {
    const size_t after = line.find("pēc ");
    if (after == std::string::npos) continue;
    std::istringstream words(line.substr(after + std::string_view("pēc ").size()));
    int total = 0, number = 0;
    std::string unit;
    bool said = false;
    while (words >> number >> unit) {
      said = true;
      total += unit.starts_with("min") ? number * 60 : number;
    }
    if (said) return total;
  }
  return -1;
}

// Whole seconds of `wait`, as the message counts them.
int seconds_of(RestartPolicy::Duration wait) {
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count());
}

// The run's window waits a few seconds the first time and twice as long at each wait in a row.
TEST(WebProcess, WhenItKeepsDyingAMessageStandsInThePagesPlaceUntilItComesBack) {
  const RestartPolicy& policy = session().restarts;
  ASSERT_GE(policy.longest_wait, 32 * policy.first_wait) << "the run's waits double five times";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  GtkWidget* view = GTK_WIDGET(page.view());
  const int bar_height = test_compat::height(test_compat::menu_bar_of(page.window()));
  const std::string window_id = on_x_server() ? x_window_id(page) : "";
  double page_busy = -1;  // once the page is drawn
  if (!window_id.empty()) {
    page.wait_until([&] { return (page_busy = busy_share(window_id, bar_height)) > 0.08; }, 10);
  }

  // Ends the page's process until it is not restarted: `limit` ends in a row, all but the last
  // restarted, unless ends in the tests before this one still count.
  const auto end_until_it_waits = [&](bool earlier_ends_count) -> ::testing::AssertionResult {
    for (std::size_t end = 1; end <= policy.limit; ++end) {
      const int finished = page.loads_finished();
      webkit_web_view_terminate_web_process(page.view());
      if (!page.wait_until(
              [&] { return page.loads_finished() > finished || !gtk_widget_get_visible(view); })) {
        return ::testing::AssertionFailure() << "end " << end << " is neither restarted nor waited";
      }
      if (gtk_widget_get_visible(view)) continue;  // restarted
      if (end < policy.limit && !earlier_ends_count) {
        return ::testing::AssertionFailure() << "end " << end << " is not restarted";
      }
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "end " << policy.limit << " is restarted too";
  };
  StoppedMessage message;
  // The message stands, says when the page comes back (within `most` seconds from the first
  // wait) and offers its button, which has the keyboard focus.
  const auto message_stands = [&](int most) -> ::testing::AssertionResult {
    if (!page.wait_until([&] { return !gtk_widget_get_mapped(view); }, 10)) {
      return ::testing::AssertionFailure() << "the dead page is still shown";
    }
    message = stopped_message(view);
    if (message.widget == nullptr || !gtk_widget_get_mapped(message.widget)) {
      return ::testing::AssertionFailure() << "no message stands in the page's place";
    }
    std::string text;
    for (const std::string& line : message.lines) text += line + " / ";
    if (text.find("Lapa pārstāja darboties.") == std::string::npos) {
      return ::testing::AssertionFailure() << "the message says '" << text << "'";
    }
    const int left = seconds_left(message);
    if (left <= 0 || left > most) {
      return ::testing::AssertionFailure()
             << "the message says '" << text << "', not when within " << most << " s";
    }
    if (message.button == nullptr ||
        gtk_button_get_label(GTK_BUTTON(message.button)) != std::string("Ielādēt tūlīt")) {
      return ::testing::AssertionFailure() << "no button \"Ielādēt tūlīt\" in the message";
    }
#if GTK_MAJOR_VERSION < 4
    const char* name = atk_object_get_name(gtk_widget_get_accessible(message.button));
    if (name == nullptr || name != std::string("Ielādēt tūlīt")) {
      return ::testing::AssertionFailure()
             << "a screen reader names the button '" << (name ? name : "") << "'";
    }
#endif
    // The window's focus widget: the one that has the keys whenever the window has them.
    GtkWidget* focus = gtk_window_get_focus(page.window());
    if (focus != message.button) {
      return ::testing::AssertionFailure()
             << "the keyboard focus is on " << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing")
             << ", not on the button";
    }
    return ::testing::AssertionSuccess();
  };
  const auto page_is_back = [&](const std::string& how) {
    EXPECT_TRUE(gtk_widget_get_mapped(view) && !gtk_widget_get_mapped(message.widget)) << how;
    EXPECT_EQ(view, gtk_window_get_focus(page.window()))
        << how << ": the page has the keyboard focus again";
    EXPECT_TRUE(items_match({"difference"}, {}, page.run("__numoraProbe.differencesFromLoad()")))
        << how << ": the page is in its state at load";
    EXPECT_EQ("1331 55591", anna_ozola(page)) << how;
  };

  // Back after the first wait, on its own.
  RestartPolicy::Duration wait = policy.first_wait;
  ASSERT_TRUE(end_until_it_waits(true));
  int finished = page.loads_finished();
  ASSERT_TRUE(message_stands(seconds_of(wait)));
  EXPECT_TRUE(page.wait_until([] { return descendants_named("WebKitWebProces").empty(); }, 10))
      << "no page runs while it waits";
  ASSERT_TRUE(page.wait_for_load(finished)) << "the page comes back after the wait";
  page_is_back("after the wait");

  // The waits in a row grow; the button brings the page back before each ends.
  for (int round = 2; round <= 4; ++round) {
    wait *= 2;
    const std::string how = "after the button at wait " + std::to_string(round);
    ASSERT_TRUE(end_until_it_waits(false)) << how;
    finished = page.loads_finished();
    ASSERT_TRUE(message_stands(seconds_of(wait))) << how;
    gtk_widget_activate(message.button);
    ASSERT_TRUE(page.wait_for_load(finished)) << how;
    page_is_back(how);
  }

  // A long wait, counted down, longer than a wait for a load lasts; the view takes no key
  // meanwhile, and the button brings the page back at once.
  wait *= 2;
  ASSERT_TRUE(end_until_it_waits(false));
  finished = page.loads_finished();
  ASSERT_TRUE(message_stands(seconds_of(wait)));
  const int first_left = seconds_left(message);
  EXPECT_TRUE(page.wait_until([&] { return seconds_left(stopped_message(view)) < first_left; }, 3))
      << "the message counts down from " << first_left << " s";
  if (!window_id.empty()) {
    page.wait_until([] { return false; }, 1);  // drawn
    const double message_busy = busy_share(window_id, bar_height);
    EXPECT_TRUE(page_busy > 0.08 && message_busy >= 0 && message_busy < 0.02)
        << "a capture shows no page: " << message_busy << " of the pixels are not the ground, "
        << page_busy << " on the page";
    ASSERT_TRUE(focus_window(page));
    press("Tab a b Tab");
    page.wait_until([] { return false; }, 1);
    EXPECT_FALSE(gtk_widget_has_focus(view)) << "the hidden view takes keys";
    GtkWidget* focus = gtk_window_get_focus(page.window());
    EXPECT_EQ(message.button, focus)
        << "after Tab and typing the focus is on "
        << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing") << ", not on the button";
    press("Return");
  } else {
    gtk_widget_activate(message.button);  // no keys to press without an X server
  }
  ASSERT_TRUE(page.wait_for_load(finished)) << "the button brings the page back";
  page_is_back("after the button");

  // Deaths that come on their own still wait, longer than the last time.
  ASSERT_TRUE(end_until_it_waits(false));
  finished = page.loads_finished();
  ASSERT_TRUE(message_stands(seconds_of(2 * wait)));
  EXPECT_GT(seconds_left(message), seconds_of(wait))
      << "the wait after the button is twice the one before";

  // Back at once when the program is started again, however long the wait would be.
  EXPECT_EQ(0, start_the_program_again(page)) << "the second start hands over and ends";
  ASSERT_TRUE(page.wait_for_load(finished)) << "the second start brings the page back";
  page_is_back("after a second start");
}

}  // namespace
}  // namespace numora::e2e
