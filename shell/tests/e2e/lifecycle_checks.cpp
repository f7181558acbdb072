// What keeps the page alive and reachable for a whole run: website data kept in memory only, a
// page that comes back when its process dies, and a keyboard focus that goes round the page.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "page_session.h"

namespace numora::e2e {
namespace {

// The parent of process `pid`, from /proc; 0 when it cannot be read.
pid_t parent_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return 0;
  std::istringstream rest(line.substr(end_of_name + 2));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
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

// Whether process `pid` has ended: gone, or a zombie its parent has not reaped yet.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t end_of_name = line.rfind(')');
  return end_of_name != std::string::npos && line.compare(end_of_name + 2, 1, "Z") == 0;
}

// Calculates 'Anna Ozola' in the Latvian alphabet with Enter and returns result_text.
std::string anna_ozola(PageDriver& page) {
  const ScriptResult result = page.run(
      "(() => { const p = __numoraProbe; p.choose('1'); p.type('entered_text', 'Anna Ozola');"
      " p.enter('entered_text'); return readPageOutputs().result_text; })()");
  return result.ok ? result.text : "the script failed: " + result.text;
}

TEST(WebsiteData, IsKeptInMemoryOnly) {
  EXPECT_TRUE(webkit_compat::is_ephemeral(session().page.view()));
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
  ASSERT_EQ(0, kill(network[0], SIGKILL));
  // As after a crash some time ago: the process has gone before the page needs it again.
  ASSERT_TRUE(page.wait_until([&] { return ended(network[0]); })) << "the network process ends";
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
  const std::string command = "xdotool key --clearmodifiers " + keys;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr))
      << command;
}

// Runs the xdotool `command` to its end while the window waits: every key is queued before the
// window handles the first.
void press_all_at_once(const std::string& command) {
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr))
      << command;
}

// Runs the xdotool `command` while the window goes on handling what comes.
void press_while_running(PageDriver& page, const std::string& command) {
  gchar** argv = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr)) << command;
  GPid pid = 0;
  const bool started =
      g_spawn_async(nullptr, argv, nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                    nullptr, nullptr, &pid, nullptr);
  g_strfreev(argv);
  ASSERT_TRUE(started) << command;
  bool done = false;
  g_child_watch_add(
      pid,
      +[](GPid child, gint, gpointer flag) {
        g_spawn_close_pid(child);
        *static_cast<bool*>(flag) = true;
      },
      &done);
  EXPECT_TRUE(page.wait_until([&] { return done; }, 60)) << command;
}

// Whether the page has the keyboard focus, and the id of its focused element.
std::string page_focus(PageDriver& page) {
  const ScriptResult focus = page.run(
      "(document.hasFocus() ? 'page:' : 'elsewhere:') +"
      " (document.activeElement ? document.activeElement.id : '')");
  return focus.ok ? focus.text : "the script failed: " + focus.text;
}

// Waits until the focus is `expected`; what it is in the end.
std::string focus_after(PageDriver& page, const std::string& expected) {
  std::string now;
  page.wait_until([&] { return (now = page_focus(page)) == expected; }, 10);
  return now;
}

// Whether the window is on an X server, where xdotool can press keys.
bool on_x_server() {
  return std::string_view(G_OBJECT_TYPE_NAME(gdk_display_get_default())) == "GdkX11Display";
}

TEST(KeyboardFocus, GoesRoundThePageAndComesBackFromTheMenuBar) {
  if (!on_x_server()) GTEST_SKIP() << "the keys are pressed with xdotool, which needs an X server";
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const std::string window = "$(xdotool search --onlyvisible --name '^" +
                             std::string(gtk_window_get_title(page.window())) + "$' | head -n 1)";
  ASSERT_EQ(0, system(("xdotool windowfocus --sync " + window).c_str()))
      << "the window takes focus";
  page.run("document.getElementById('btn0').focus(); true");
  ASSERT_EQ("page:btn0", focus_after(page, "page:btn0"));

  GtkWidget* menu_bar = gtk_compat::previous_sibling(GTK_WIDGET(page.view()));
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
        [&] { return gtk_compat::menu_open(page.window(), menu_bar) == menu_expected; }, 10))
        << "after " << step.keys << " a menu is " << (menu_expected ? "open" : "closed");
    if (step.focus != nullptr) {
      EXPECT_EQ(step.focus, focus_after(page, step.focus)) << "after " << step.keys;
    }
  }
  press("Escape");  // leaves no menu open for the tests after this one
}

// `count` presses of `key`, all sent before the window handles the first (the test's main loop
// waits for xdotool), or one at a time with `delay_ms` between them while the window runs.
std::string focus_after_presses(PageDriver& page, const std::string& key, int count, int delay_ms) {
  page.run("document.getElementById('entered_text').focus(); true");
  if (focus_after(page, "page:entered_text") != "page:entered_text") return "no start";
  std::string command = "xdotool key --clearmodifiers --delay " + std::to_string(delay_ms);
  for (int i = 0; i < count; ++i) command += " " + key;
  if (delay_ms == 0) {
    press_all_at_once(command);
  } else {
    press_while_running(page, command);
  }
  // Settled: the same focus for two seconds.
  std::string last = page_focus(page), now;
  for (int same = 0; same < 2;) {
    page.wait_until([] { return false; }, 1);
    now = page_focus(page);
    same = now == last ? same + 1 : 0;
    last = now;
  }
  return last;
}

TEST(KeyboardFocus, LandsWhereSlowPressesLandHoweverFastTheKeysCome) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const std::string window = "$(xdotool search --onlyvisible --name '^" +
                             std::string(gtk_window_get_title(page.window())) + "$' | head -n 1)";
  ASSERT_EQ(0, system(("xdotool windowfocus --sync " + window).c_str()));
  struct Case {
    const char* key;
    int count;
  };
  for (const Case& c : {Case{"Tab", 50}, Case{"shift+Tab", 22}, Case{"Tab", 100}}) {
    const std::string slow = focus_after_presses(page, c.key, c.count, 60);
    const std::string fast = focus_after_presses(page, c.key, c.count, 0);
    EXPECT_EQ(slow, fast) << c.count << " x " << c.key;
  }
}

}  // namespace
}  // namespace numora::e2e
