// The page at the desktop's text size, as the run's session set it (text_size_test.sh):
// NUMORA_E2E_PAGE_ZOOM is the zoom the page is to be drawn at, 1 unless set, and
// NUMORA_E2E_PAGE_AREA the web view's size, 650x720 unless set, or "capped" where the monitor
// is too small for the page area grown with the text.
#include <cmath>
#include <cstdlib>
#include <string>

#include "page_session.h"

namespace numora::e2e {
namespace {

double page_zoom() {
  const char* zoom = std::getenv("NUMORA_E2E_PAGE_ZOOM");
  return zoom != nullptr && *zoom != '\0' ? g_ascii_strtod(zoom, nullptr) : 1;
}

std::string page_area() {
  const char* area = std::getenv("NUMORA_E2E_PAGE_AREA");
  return area != nullptr && *area != '\0' ? area : "650x720";
}

bool capped() { return page_area() == "capped"; }

int scaled(int size) { return static_cast<int>(std::lround(size * page_zoom())); }

// The height of the monitor the window is on, in logical pixels; 0 when unknown.
int monitor_height(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
#if GTK_MAJOR_VERSION >= 4
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_surface(display, gtk_native_get_surface(GTK_NATIVE(window)));
#else
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(window)));
#endif
  if (monitor == nullptr) return 0;
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  return geometry.height;
}

// WebKit's zoom as the page sees it: its viewport in CSS pixels against the view's own size.
TEST(TextSize, DrawsThePageAtTheDesktopsTextSize) {
  GtkWidget* view = mapped_view();
  const ScriptResult viewport = session().page.run("[String(innerWidth), String(innerHeight)]");
  ASSERT_TRUE(viewport.ok && viewport.items.size() == 2) << viewport.text;
  const double zoom = page_zoom();
  EXPECT_NEAR(test_compat::width(view) / zoom, std::stod(viewport.items[0]), 1)
      << "the viewport's width in CSS pixels, in a view " << size_of(view) << " at zoom " << zoom;
  EXPECT_NEAR(test_compat::height(view) / zoom, std::stod(viewport.items[1]), 1)
      << "the viewport's height in CSS pixels, in a view " << size_of(view) << " at zoom " << zoom;
}

TEST(TextSize, GrowsTheWebViewWithTheTextWithinTheMonitor) {
  GtkWidget* view = mapped_view();
  if (!capped()) {
    EXPECT_EQ(page_area(), size_of(view));
    return;
  }
  EXPECT_EQ(scaled(650), test_compat::width(view)) << "the width has room";
  EXPECT_GT(test_compat::height(view), 720) << "the height grows";
  EXPECT_LT(test_compat::height(view), scaled(720)) << "as far as the monitor allows";
  // The window as it shows: its content and the title bar GTK draws itself, if any (not the
  // shadow GTK 3 draws around it on Wayland).
  GtkWindow* window = session().page.window();
  GtkWidget* title_bar = gtk_compat::own_title_bar(window);
  const int title_bar_height = title_bar != nullptr ? test_compat::height(title_bar) : 0;
  EXPECT_LE(test_compat::height(test_compat::content_of(window)) + title_bar_height,
            monitor_height(window))
      << "the whole window is on the monitor, its title bar " << title_bar_height << " high";
}

// Nothing is cut off: the page is no wider than the view, and its last control, the clearing
// button, shows in the view, or, where the monitor caps the view, once the page is scrolled.
TEST(TextSize, ShowsThePageToItsLastControlNoWiderThanTheView) {
  PageDriver& page = session().page;
  mapped_view();
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  EXPECT_TRUE(
      items_match({"no wider than the view"}, {"true"},
                  page.run("[String(document.documentElement.scrollWidth <= innerWidth)]")));
  const std::string scroll = capped() ? "scrollTo(0, document.documentElement.scrollHeight);" : "";
  EXPECT_TRUE(items_match(
      {"the clearing button in the view"}, {"true"},
      page.run("(() => {" + scroll +
               " const box = document.getElementById('btn0').getBoundingClientRect();"
               " return [String(box.height > 0 && box.top >= 0 && box.bottom <= innerHeight &&"
               " box.left >= 0 && box.right <= innerWidth)]; })()")));
}

}  // namespace
}  // namespace numora::e2e
