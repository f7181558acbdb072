// The menu bar's model read back through GIO's GMenuModel, as GTK reads it; no display needed.
#include "gtk/menu_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace numora {
namespace {

using A = StandardAction;

// One item of a model as GTK shows it.
struct ShownItem {
  std::string label;
  std::optional<std::string> action;
  std::optional<std::string> target;
  std::optional<std::string> accel;
  std::optional<std::vector<ShownItem>> submenu;
};

std::optional<std::string> string_attribute(GMenuModel* model, int index, const char* name) {
  const GVariantPtr value(
      g_menu_model_get_item_attribute_value(model, index, name, G_VARIANT_TYPE_STRING));
  if (!value) return std::nullopt;
  return g_variant_get_string(value.get(), nullptr);
}

std::vector<ShownItem> read_menu(GMenuModel* model) {
  std::vector<ShownItem> items;
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    ShownItem item;
    item.label = string_attribute(model, i, G_MENU_ATTRIBUTE_LABEL).value_or("(none)");
    item.action = string_attribute(model, i, G_MENU_ATTRIBUTE_ACTION);
    item.target = string_attribute(model, i, G_MENU_ATTRIBUTE_TARGET);
    item.accel = string_attribute(model, i, "accel");
    const GObjectPtr<GMenuModel> submenu(g_menu_model_get_item_link(model, i, G_MENU_LINK_SUBMENU));
    if (submenu) item.submenu = read_menu(submenu.get());
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<ShownItem> shown(const MenuBar& bar) {
  return read_menu(G_MENU_MODEL(bar.model.get()));
}

// What a standard item must carry so that the actions the backend installs ("quit" on the
// application, "edit" with a string on each window) answer it, with GTK's name for Ctrl.
struct ExpectedItem {
  A action;
  std::string label;
  std::string action_name;
  std::optional<std::string> target;
  std::string accel;
};
const std::vector<ExpectedItem> kExpected = {
    {A::kQuit, "Quit Numora", "app.quit", std::nullopt, "<Primary>q"},
    {A::kCut, "Cut", "win.edit", "Cut", "<Primary>x"},
    {A::kCopy, "Copy", "win.edit", "Copy", "<Primary>c"},
    {A::kPaste, "Paste", "win.edit", "Paste", "<Primary>v"},
    {A::kSelectAll, "Select All", "win.edit", "SelectAll", "<Primary>a"},
};

TEST(MenuModel, EachStandardItemNamesItsActionTargetAndShortcut) {
  ASSERT_EQ(kExpected.size(), kStandardItems.size()) << "every standard item has a case";
  for (const ExpectedItem& expected : kExpected) {
    SCOPED_TRACE(expected.label);
    const MenuBar bar =
        build_menu_bar({submenu("Only", {standard_item(expected.action)})}, "Numora");
    const std::vector<ShownItem> menu = shown(bar);
    ASSERT_EQ(menu.size(), 1U);
    ASSERT_TRUE(menu[0].submenu.has_value());
    ASSERT_EQ(menu[0].submenu->size(), 1U);
    const ShownItem& item = menu[0].submenu->front();
    EXPECT_EQ(item.label, expected.label);
    EXPECT_EQ(item.action, expected.action_name);
    EXPECT_EQ(item.target, expected.target);
    EXPECT_EQ(item.accel, expected.accel);
    EXPECT_FALSE(item.submenu.has_value());
  }
}

// An item the table has no row for makes no menu, rather than another item's.
TEST(MenuModel, AnItemWithoutARowMakesNoMenu) {
  const MenuDescription menu = {
      submenu("App", {standard_item(static_cast<A>(kStandardActionCount))})};
  EXPECT_THROW(build_menu_bar(menu, "Numora"), std::out_of_range);
}

// The labels of a model, submenus in braces after their own, and a submenu's action (which only
// a disabled one has) in brackets: "Numora{Quit Numora}, Edit[app.disabled]{Cut}".
std::string outline(const std::vector<ShownItem>& items) {
  std::string text;
  for (const ShownItem& item : items) {
    if (!text.empty()) text += ", ";
    text += item.label;
    if (!item.submenu) continue;
    if (item.action) text += "[" + *item.action + "]";
    text += "{" + outline(*item.submenu) + "}";
  }
  return text;
}

TEST(MenuModel, ShowsTheDescriptionsSubmenusAndItemsInOrder) {
  struct Case {
    const char* what;
    MenuDescription menu;
    std::string outline;
  };
  MenuEntry disabled = submenu("Edit", {standard_item(A::kCut)});
  disabled.enabled = false;
  const std::vector<Case> cases = {
      {"the application menu, its first submenu under the application's name",
       build_application_menu(), "Numora{Quit Numora}, Edit{Cut, Copy, Paste, Select All}"},
      {"only the first submenu of the bar takes the name",
       {submenu("App", {}), submenu("App", {})},
       "Numora{}, App{}"},
      {"a nested submenu keeps its own title",
       {submenu("App", {submenu("Inner", {standard_item(A::kCopy)})})},
       "Numora{Inner{Copy}}"},
      {"a disabled submenu is bound to an action that does not exist",
       {submenu("App", {}), disabled},
       "Numora{}, Edit[app.disabled]{Cut}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outline(shown(build_menu_bar(c.menu, "Numora"))), c.outline) << c.what;
  }
}

// GTK binds each accelerator to the detailed name of the item it triggers.
TEST(MenuModel, ShortcutsAreTheItemsDetailedActionsAndAccelsInMenuOrder) {
  const MenuBar bar = build_menu_bar(build_application_menu(), "Numora");
  std::vector<std::pair<std::string, std::string>> from_model;
  for (const ShownItem& submenu : shown(bar)) {
    for (const ShownItem& item : submenu.submenu.value_or(std::vector<ShownItem>{})) {
      ASSERT_TRUE(item.action && item.accel) << item.label;
      const GVariantPtr target(
          item.target ? g_variant_ref_sink(g_variant_new_string(item.target->c_str())) : nullptr);
      const CharPtr detailed(g_action_print_detailed_name(item.action->c_str(), target.get()));
      from_model.emplace_back(detailed.get(), *item.accel);
    }
  }
  EXPECT_EQ(bar.shortcuts, from_model);
  EXPECT_EQ(bar.shortcuts.size(), kStandardItems.size());
}

}  // namespace
}  // namespace numora
