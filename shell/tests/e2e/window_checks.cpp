// The window around the page: its title, the web view's size and the menu bar above it. The
// widget calls here are the toolkit's own; the rest of the tests reach the view through the
// page driver.
#include <string>

#include "page_session.h"

namespace numora::e2e {
namespace {

TEST(Window, IsTitledNumoraAsIsThePage) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  EXPECT_STREQ("Numora", gtk_window_get_title(page.window()));
  EXPECT_TRUE(items_match({"title"}, {"Numora"}, page.run("[document.title]")))
      << "the page's own title";
}

TEST(Window, GivesTheWebView650x720) { EXPECT_EQ("650x720", size_of(mapped_view())); }

TEST(Window, HasAMenuBarRightAboveTheWebView) {
  GtkWidget* view = mapped_view();
  GtkWidget* bar = test_compat::menu_bar_of(session().page.window());
  GtkWidget* content = test_compat::content_of(session().page.window());
  ASSERT_TRUE(bar != nullptr && test_compat::is_menu_bar(bar) && test_compat::height(bar) > 0)
      << "a menu bar stands right above the web view";
  int x = -1, y = -1;
  if (!test_compat::position_in(view, content, x, y)) x = y = -1;
  const int bar_height = test_compat::height(bar);
  EXPECT_EQ("0," + std::to_string(bar_height), std::to_string(x) + "," + std::to_string(y))
      << "the web view starts below the menu bar";
  EXPECT_EQ("650x" + std::to_string(720 + bar_height), size_of(content))
      << "the window's content is the menu bar and 720 below it";
}

// The 650 x 720 is where the window starts, not a floor: the user may make it smaller.
TEST(Window, CanBeMadeSmallerThanThePageArea) {
  PageDriver& page = session().page;
  mapped_view();
  GtkWidget* content = test_compat::content_of(page.window());
  int width = 0, height = 0;
  test_compat::minimum_size(content, width, height);
  EXPECT_LT(width, 650) << "the narrowest the window's content can be";
  EXPECT_LT(height, 720) << "the lowest the window's content can be";
  EXPECT_TRUE(gtk_window_get_resizable(page.window()));
}

TEST(Window, TitleStaysNumoraWhenThePageRenamesItself) {
  PageDriver& page = session().page;
  ASSERT_TRUE(page.load_page()) << "a fresh page";
  const ScriptResult set = page.run("document.title = 'Cits virsraksts'; document.title");
  const bool seen = page.wait_until([&] { return page.title() == "Cits virsraksts"; });
  EXPECT_TRUE(set.ok && seen) << "the web view reports the document's new title";
  EXPECT_STREQ("Numora", gtk_window_get_title(page.window()));
}

}  // namespace
}  // namespace numora::e2e
