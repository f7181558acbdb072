// Windows made from window descriptions, one at a time, each read back from the X server, its
// window manager, GTK and the page: the main window's description gives the window the program
// shows, and each changed setting changes the window as it says. A setting the GTK in use has no
// way to is skipped there. Run under a private X server with openbox, which places a window in
// the top left corner of the free area (window_description_test.sh); listing the tests needs no
// display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_drag.h"
#include "gtk/drawing_settings.h"
#include "gtk/menu_model.h"
#include "gtk/shell_window.h"
#include "menu.h"
#include "page_driver.h"
#include "product.h"
#include "test_compat.h"
#include "x_window.h"

namespace numora::e2e {
namespace {

// What every test window shares, made once the application has started.
struct Shared {
  GtkApplication* app = nullptr;
  webkit_compat::WebSession session;
  MenuBar menu_bar;
  std::string origin;
  WindowDescription main_window;
  XConnection x;
};
Shared* shared = nullptr;

// A page that paints nothing of its own, so that the window's background shows through it.
constexpr char kBlankPage[] = "<!doctype html><title>Blank</title>";

// Turns the main loop until nothing is left to do at once.
void settle() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

struct Point {
  int x = 0, y = 0;
};

// A window of the application made from `description`, its blank page loaded and, when it is
// to be visible, on screen and managed by the window manager; destroyed with the object.
class TestWindow {
 public:
  explicit TestWindow(const WindowDescription& description) {
    const WindowSetup setup{.session = shared->session,
                            .origin = shared->origin,
                            .menu = G_MENU_MODEL(shared->menu_bar.model.get()),
                            .restarts = {}};
    window_ = GTK_WINDOW(new_shell_window(shared->app, setup, description, shared->origin));
    page_ = std::make_unique<PageDriver>(window_, page_view(NUMORA_WINDOW(window_)), shared->origin,
                                         "");
    const std::string base = shared->origin + "/";
    webkit_web_view_load_html(page_->view(), kBlankPage, base.c_str());
    ready_ = page_->wait_for_load(0);
    if (description.visible) ready_ = ready_ && page_->wait_until([this] { return managed(); });
  }
  ~TestWindow() {
    page_->close_window();
    settle();
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  bool ready() const { return ready_; }
  GtkWindow* window() const { return window_; }
  GtkWidget* view() const { return GTK_WIDGET(page_->view()); }
  PageDriver& page() const { return *page_; }
  XWindowId x_window() const { return x_window_of(window_); }

  // Where the view's centre is on the window's own surface, and on the screen.
  std::optional<Point> view_centre() const {
    Point centre;
    if (!test_compat::position_on_surface(view(), window_, centre.x, centre.y)) return std::nullopt;
    return Point{centre.x + test_compat::width(view()) / 2,
                 centre.y + test_compat::height(view()) / 2};
  }
  std::optional<Point> view_centre_on_screen() const {
    const std::optional<Point> centre = view_centre();
    if (!centre) return std::nullopt;
    const ScreenRect place = shared->x.place(x_window());
    return Point{place.x + centre->x, place.y + centre->y};
  }

 private:
  // The window manager has framed it (it sets the frame's extents then) and GTK has laid it out.
  bool managed() const {
    const XWindowId id = x_window();
    return id != 0 && gtk_widget_get_mapped(view()) && test_compat::width(view()) > 0 &&
           shared->x.numbers(id, "_NET_FRAME_EXTENTS").size() == 4;
  }

  GtkWindow* window_;
  std::unique_ptr<PageDriver> page_;
  bool ready_ = false;
};

std::string yes_no(bool value) { return value ? "yes" : "no"; }

std::string size_of(GtkWidget* widget) {
  return std::to_string(test_compat::width(widget)) + "x" +
         std::to_string(test_compat::height(widget));
}

// The page's area once the window has been asked for a size at its inner size and has been given
// what the window manager allows: it answers with the one size it settles on.
std::string page_area_asked_for(TestWindow& w, int width, int height) {
  const std::string before = size_of(w.view());
  shared->x.request_size(w.x_window(), width, height);
  w.page().wait_until([&] { return size_of(w.view()) != before; });
  return size_of(w.view());
}

std::vector<long> frame_extents(const TestWindow& w) {  // left, right, top, bottom
  std::vector<long> extents = shared->x.numbers(w.x_window(), "_NET_FRAME_EXTENTS");
  extents.resize(4);
  return extents;
}

std::string title_bar(TestWindow& w) {
  if (frame_extents(w)[2] > 0) return "window manager";
  GtkWidget* own = gtk_compat::own_title_bar(w.window());
  return own != nullptr && test_compat::height(own) > 0 ? "GTK" : "none";
}

// Who draws around the window's content: its X window is larger than the content when GTK does.
std::string frame(TestWindow& w) {
  const std::vector<long> extents = frame_extents(w);
  if (std::any_of(extents.begin(), extents.end(), [](long e) { return e > 0; })) {
    return "window manager";
  }
  const ScreenRect place = shared->x.place(w.x_window());
  GtkWidget* content = test_compat::content_of(w.window());
  const bool around =
      place.width > test_compat::width(content) || place.height > test_compat::height(content);
  return around ? "GTK" : "none";
}

std::string title_shown(TestWindow& w) {
  if (title_bar(w) == "window manager") return "by the window manager";
  GtkWidget* own = gtk_compat::own_title_bar(w.window());
  const char* title = gtk_window_get_title(w.window());
  return own != nullptr && title != nullptr && test_compat::shows_label(own, title) ? "by GTK"
                                                                                    : "no";
}

// The actions a user has on the window that its description can take away, as the window manager
// offers them.
std::string allowed_actions(TestWindow& w) {
  const std::vector<std::string> allowed = shared->x.atoms(w.x_window(), "_NET_WM_ALLOWED_ACTIONS");
  std::string actions;
  for (const char* action : {"RESIZE", "MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "CLOSE"}) {
    if (std::find(allowed.begin(), allowed.end(), std::string("_NET_WM_ACTION_") + action) !=
        allowed.end()) {
      actions += (actions.empty() ? "" : " ") + std::string(action);
    }
  }
  return actions;
}

// The functions the window asks its window manager to offer, as the Motif hints give them: with
// their "all" bit set, those listed are the ones left out. (openbox ignores these.)
std::string offered_functions(TestWindow& w) {
  constexpr long kFunctionsGiven = 1, kAll = 1;
  const std::vector<long> hints = shared->x.numbers(w.x_window(), "_MOTIF_WM_HINTS");
  const bool given = !hints.empty() && (hints[0] & kFunctionsGiven) != 0;
  const long listed = given && hints.size() > 1 ? hints[1] : 0;
  std::string offered;
  for (const auto& [name, bit] : {std::pair{"MINIMIZE", 8L}, {"MAXIMIZE", 16L}, {"CLOSE", 32L}}) {
    const bool on = !given || ((listed & kAll) != 0 ? (listed & bit) == 0 : (listed & bit) != 0);
    if (on) offered += (offered.empty() ? "" : " ") + std::string(name);
  }
  return offered;
}

// The window's states the window manager announces, without their common prefix.
std::string window_state(TestWindow& w) {
  constexpr std::string_view kPrefix = "_NET_WM_STATE_";
  std::vector<std::string> states = shared->x.atoms(w.x_window(), "_NET_WM_STATE");
  std::sort(states.begin(), states.end());
  std::string text;
  for (const std::string& state : states) {
    const bool prefixed = std::string_view(state).substr(0, kPrefix.size()) == kPrefix;
    text += (text.empty() ? "" : " ") + state.substr(prefixed ? kPrefix.size() : 0);
  }
  return text;
}

ScreenRect frame_place(TestWindow& w) {
  const ScreenRect inner = shared->x.place(w.x_window());
  const std::vector<long> e = frame_extents(w);
  return {inner.x - static_cast<int>(e[0]), inner.y - static_cast<int>(e[2]),
          inner.width + static_cast<int>(e[0] + e[1]),
          inner.height + static_cast<int>(e[2] + e[3])};
}

// Centred on the screen, give or take the frame: whether the window or its frame is centred is
// the toolkit's choice.
std::string centred(TestWindow& w) {
  const ScreenRect f = frame_place(w);
  const ScreenRect inner = shared->x.place(w.x_window());
  const ScreenRect screen = shared->x.screen();
  const int slack_x = f.width - inner.width + 2, slack_y = f.height - inner.height + 2;
  return yes_no(std::abs(2 * f.x + f.width - screen.width) <= slack_x &&
                std::abs(2 * f.y + f.height - screen.height) <= slack_y);
}

std::string default_user_agent() {
  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  return webkit_settings_get_user_agent(settings.get());
}

std::string dropped_file(TestWindow& w) {
  const std::optional<Point> at = w.view_centre_on_screen();
  if (!at) return "no place to drop on";
  const DropAnswer answer =
      drop_file(shared->x, w.x_window(), at->x, at->y, "file:///tmp/numora-dropped.txt",
                [&](const std::function<bool()>& done) { return w.page().wait_until(done); });
  switch (answer) {
    case DropAnswer::kTaken:
      return "taken";
    case DropAnswer::kRefused:
      return "refused";
    case DropAnswer::kNoAnswer:
      break;
  }
  return "no answer";
}

// Whether the page's blank middle is clear to what is behind the window: depth 32, alpha 0.
std::string background(TestWindow& w) {
  const std::optional<Point> at = w.view_centre();
  if (!at) return "no page";
  const XWindowId id = w.x_window();
  const std::optional<unsigned long> pixel = shared->x.pixel(id, at->x, at->y);
  if (!pixel) return "unreadable";
  return shared->x.depth(id) == 32 && (*pixel >> 24) == 0 ? "clear" : "opaque";
}

// Each fact of a window the cases expect, read from the X server, GTK or the page.
const std::map<std::string, std::function<std::string(TestWindow&)>, std::less<>>& readers() {
  static const std::map<std::string, std::function<std::string(TestWindow&)>, std::less<>> all = {
      {"page area", [](TestWindow& w) { return size_of(w.view()); }},
      {"smallest page area", [](TestWindow& w) { return page_area_asked_for(w, 1, 1); }},
      {"largest page area", [](TestWindow& w) { return page_area_asked_for(w, 1200, 1000); }},
      {"title bar", title_bar},
      {"frame", frame},
      {"title shown", title_shown},
      {"name",
       [](TestWindow& w) {
         return shared->x.utf8_text(w.x_window(), "_NET_WM_NAME").value_or("(none)");
       }},
      {"allowed actions", allowed_actions},
      {"functions asked for", offered_functions},
      {"state", window_state},
      {"place",
       [](TestWindow& w) {
         const ScreenRect f = frame_place(w);
         return std::to_string(f.x) + "," + std::to_string(f.y);
       }},
      {"centred", centred},
      {"shown",
       [](TestWindow& w) {
         settle();
         return yes_no(gtk_widget_get_mapped(GTK_WIDGET(w.window())));
       }},
      {"asks not to be focused",
       [](TestWindow& w) {
         return yes_no(shared->x.numbers(w.x_window(), "_NET_WM_USER_TIME") ==
                       std::vector<long>{0});
       }},
      {"active",
       [](TestWindow& w) {
         return yes_no(w.page().wait_until([&] { return gtk_window_is_active(w.window()); }));
       }},
      {"page's colour scheme",
       [](TestWindow& w) {
         return w.page()
             .run("matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light'")
             .text;
       }},
      {"user agent",
       [](TestWindow& w) {
         const std::string agent = w.page().run("navigator.userAgent").text;
         return agent == default_user_agent() ? "the web view's own" : agent;
       }},
      {"dropped file", dropped_file},
      {"background", background},
  };
  return all;
}

using Facts = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* name;
  std::function<void(WindowDescription&)> change;
  Facts expected;
  bool on_gtk4 = true;        // false: GTK 4 has no way to the setting
  bool dark_desktop = false;  // the desktop prefers the theme's dark variant
};

// The main window's own description first, as the program shows it; then one setting changed at a
// time, each with the facts it changes.
const Case kCases[] = {
    {"MainWindow",
     [](WindowDescription&) {},
     {{"page area", "650x720"},
      {"title bar", "window manager"},
      {"frame", "window manager"},
      {"title shown", "by the window manager"},
      {"name", "Numora"},
      {"allowed actions", "RESIZE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE"},
      {"functions asked for", "MINIMIZE MAXIMIZE CLOSE"},
      {"state", ""},
      {"place", "0,0"},
      {"centred", "no"},
      {"shown", "yes"},
      {"asks not to be focused", "no"},
      {"active", "yes"},
      {"page's colour scheme", "light"},
      {"user agent", "the web view's own"},
      {"dropped file", "taken"},
      {"background", "opaque"}}},
    {"MainWindowOnADarkDesktop",
     [](WindowDescription&) {},
     {{"page's colour scheme", "dark"}},
     true,
     true},
    {"Titled",
     [](WindowDescription& d) { d.title = "Cits nosaukums"; },
     {{"name", "Cits nosaukums"}}},
    {"OfAnotherSize",
     [](WindowDescription& d) {
       d.width = 500;
       d.height = 400;
     },
     {{"page area", "500x400"}}},
    {"WithAMinimumSize",
     [](WindowDescription& d) {
       d.min_width = 400;
       d.min_height = 500;
     },
     {{"smallest page area", "400x500"}}},
    {"WithAMaximumSize",
     [](WindowDescription& d) {
       d.max_width = 700;
       d.max_height = 760;
     },
     {{"largest page area", "700x760"}},
     false},
    {"NotResizable",
     [](WindowDescription& d) { d.resizable = false; },
     {{"allowed actions", "MINIMIZE CLOSE"}}},
    {"NotMinimizable",
     [](WindowDescription& d) { d.minimizable = false; },
     {{"functions asked for", "MAXIMIZE CLOSE"}},
     false},
    {"NotMaximizable",
     [](WindowDescription& d) { d.maximizable = false; },
     {{"functions asked for", "MINIMIZE CLOSE"}},
     false},
    {"NotClosable",
     [](WindowDescription& d) { d.closable = false; },
     {{"functions asked for", "MINIMIZE MAXIMIZE"}}},
    {"Undecorated",
     [](WindowDescription& d) { d.decorations = false; },
     {{"title bar", "none"}, {"frame", "none"}}},
    {"WithoutATitleBar",
     [](WindowDescription& d) { d.title_bar_visible = false; },
     {{"title bar", "none"}, {"frame", "GTK"}, {"page area", "650x720"}}},
    {"WithItsTitleHidden",
     [](WindowDescription& d) { d.hidden_title = true; },
     {{"title bar", "GTK"}, {"title shown", "no"}, {"name", "Numora"}, {"page area", "650x720"}}},
    {"NotVisible", [](WindowDescription& d) { d.visible = false; }, {{"shown", "no"}}},
    {"NotFocused",
     [](WindowDescription& d) { d.focused = false; },
     {{"asks not to be focused", "yes"}}},
    {"Maximized",
     [](WindowDescription& d) { d.maximized = true; },
     {{"state", "MAXIMIZED_HORZ MAXIMIZED_VERT"}}},
    {"FullScreen", [](WindowDescription& d) { d.fullscreen = true; }, {{"state", "FULLSCREEN"}}},
    {"AlwaysOnTop",
     [](WindowDescription& d) { d.always_on_top = true; },
     {{"state", "ABOVE"}},
     false},
    {"HiddenFromTheTaskBar",
     [](WindowDescription& d) { d.skip_taskbar = true; },
     {{"state", "SKIP_TASKBAR"}}},
    {"Placed",
     [](WindowDescription& d) {
       d.x = 100;
       d.y = 80;
     },
     {{"place", "100,80"}},
     false},
    {"Centred", [](WindowDescription& d) { d.center = true; }, {{"centred", "yes"}}, false},
    {"DarkThemed",
     [](WindowDescription& d) { d.theme = Theme::kDark; },
     {{"page's colour scheme", "dark"}}},
    {"LightThemedOnADarkDesktop",
     [](WindowDescription& d) { d.theme = Theme::kLight; },
     {{"page's colour scheme", "light"}},
     true,
     true},
    {"Transparent", [](WindowDescription& d) { d.transparent = true; }, {{"background", "clear"}}},
    {"WithoutFileDrop",
     [](WindowDescription& d) { d.file_drop_enabled = false; },
     {{"dropped file", "refused"}}},
    {"WithItsOwnUserAgent",
     [](WindowDescription& d) { d.user_agent = "Numora-test/1.0"; },
     {{"user agent", "Numora-test/1.0"}}},
};

// The program's windows share the display's theme setting: each case starts from the desktop's
// own preference, set where GTK reads it, and leaves the setting as it found it.
#if GTK_CHECK_VERSION(4, 20, 0)
constexpr char kColourSchemeSetting[] = "gtk-interface-color-scheme";
constexpr int kDark = GTK_INTERFACE_COLOR_SCHEME_DARK;
#else
constexpr char kColourSchemeSetting[] = "gtk-application-prefer-dark-theme";
constexpr gboolean kDark = TRUE;
#endif

class DesktopTheme {
 public:
  explicit DesktopTheme(bool dark) {
    if (dark) g_object_set(gtk_settings_get_default(), kColourSchemeSetting, kDark, nullptr);
  }
  ~DesktopTheme() { gtk_settings_reset_property(gtk_settings_get_default(), kColourSchemeSetting); }
  DesktopTheme(const DesktopTheme&) = delete;
  DesktopTheme& operator=(const DesktopTheme&) = delete;
};

// A failing case names itself.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class WindowFromDescription : public ::testing::TestWithParam<Case> {};

TEST_P(WindowFromDescription, IsAsDescribed) {
  const Case& c = GetParam();
  if (!c.on_gtk4 && GTK_MAJOR_VERSION >= 4) GTEST_SKIP() << "GTK 4 has no way to this setting";
#if GTK_CHECK_VERSION(4, 20, 0)
  // Seen with 2.52.6 on GTK 4.24.1: the page stays light on a dark desktop.
  if (c.dark_desktop && webkit_get_major_version() == 2 && webkit_get_minor_version() < 54) {
    GTEST_SKIP() << "WebKitGTK before 2.54 does not follow " << kColourSchemeSetting;
  }
#endif
  const DesktopTheme desktop(c.dark_desktop);
  WindowDescription description = shared->main_window;
  c.change(description);
  TestWindow window(description);
  ASSERT_TRUE(window.ready()) << "the window and its page did not come";
  for (const auto& [fact, expected] : c.expected) {
    EXPECT_EQ(expected, readers().at(fact)(window)) << fact;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, WindowFromDescription, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

struct Program {
  Shared shared;
  int tests_status = -1;  // until the tests have run
};

gboolean run_tests(gpointer data) {
  auto& program = *static_cast<Program*>(data);
  program.tests_status = RUN_ALL_TESTS();
  g_application_release(G_APPLICATION(program.shared.app));
  return G_SOURCE_REMOVE;
}

}  // namespace
}  // namespace numora::e2e

int main(int argc, char** argv) {
  using namespace numora::e2e;
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  numora::settle_drawing_settings();  // the view draws as the program's does
  if (!numora::gtk_compat::init()) {
    std::fprintf(stderr, "window_description_e2e: no display\n");
    return 2;
  }
  Program program;
  if (!program.shared.x.ok()) {
    std::fprintf(stderr, "window_description_e2e: no X server\n");
    return 2;
  }
  shared = &program.shared;
  const numora::ApplicationContext context = numora::numora_application_context();
  program.shared.origin = numora::scheme_origin(context);
  program.shared.main_window = context.windows.at(0);
  const numora::GObjectPtr<GtkApplication> app(
      gtk_application_new("lv.tarvik.Numora.WindowDescriptionTest", G_APPLICATION_NON_UNIQUE));
  program.shared.app = app.get();
  g_signal_connect(app.get(), "startup", G_CALLBACK(+[](GApplication* application, gpointer data) {
                     auto& program = *static_cast<Program*>(data);
                     program.shared.session = numora::webkit_compat::new_ephemeral_session();
                     program.shared.menu_bar =
                         numora::build_menu_bar(numora::build_application_menu(), "Numora");
                     g_application_hold(application);  // windows come and go between the tests
                   }),
                   &program);
  g_signal_connect(app.get(), "activate",
                   G_CALLBACK(+[](GApplication*, gpointer data) { g_idle_add(run_tests, data); }),
                   &program);
  const int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
  if (program.tests_status < 0 || status != 0) {
    std::fprintf(stderr, "window_description_e2e: the application ended before its tests\n");
    return 2;
  }
  return program.tests_status;
}
