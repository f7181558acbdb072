/*
 * Pins the application's menu and the titles, keys and editing commands of its standard items. One
 * test walks the description that build_application_menu() returns, two levels deep, and compares
 * it with a fixed list; the others ask standard_item_of() and standard_item_title() about single
 * actions. A changed title, key, command or order has to be changed here as well.
 */
#include "menu.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

using A = StandardAction;

TEST(ApplicationMenu, HasTheTwoSubmenusWithTheirItemsInOrder) {
  const MenuDescription menu = build_application_menu();
  struct Expected {
    std::string title;
    std::vector<A> actions;
  };
  const std::vector<Expected> expected = {
      {"App", {A::kQuit}},
      {"Edit", {A::kCut, A::kCopy, A::kPaste, A::kSelectAll}},
  };
  // Has to be fatal: the loop uses the menu's positions as indices into expected, so a longer menu
  // would read past its end.
  ASSERT_EQ(menu.size(), expected.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].kind, MenuEntry::Kind::kSubmenu);
    EXPECT_EQ(menu[i].title, expected[i].title);
    EXPECT_TRUE(menu[i].enabled);
    std::vector<A> actions;
    for (const MenuEntry& entry : menu[i].entries) {
      EXPECT_EQ(entry.kind, MenuEntry::Kind::kStandardItem);
      EXPECT_TRUE(entry.entries.empty());
      actions.push_back(entry.action);
    }
    EXPECT_EQ(actions, expected[i].actions) << expected[i].title;
  }
}

TEST(StandardItems, HaveTheirTitlesLowerCaseKeysAndEditingCommands) {
  struct Case {
    A action;
    std::string title;
    char key;
    std::string editing_command;
  };
  for (const Case& c : std::vector<Case>{{A::kQuit, "Quit Numora", 'q', ""},
                                         {A::kCut, "Cut", 'x', "Cut"},
                                         {A::kCopy, "Copy", 'c', "Copy"},
                                         {A::kPaste, "Paste", 'v', "Paste"},
                                         {A::kSelectAll, "Select All", 'a', "SelectAll"}}) {
    // Of these five, quit alone has no editing command, and its title alone takes in the program's
    // name.
    const StandardItem& item = standard_item_of(c.action);
    EXPECT_EQ(item.action, c.action) << c.title;
    EXPECT_EQ(standard_item_title(c.action, "Numora"), c.title);
    EXPECT_EQ(item.key, c.key) << c.title;
    EXPECT_EQ(item.editing_command, c.editing_command) << c.title;
  }
}

TEST(StandardItems, QuitTitleIsTrimmed) {
  struct Case {
    std::string name;
    std::string title;
  };
  // White space after the name goes, and with an empty or blank name so does the space after
  // "Quit"; the space inside "Numora Pro" stays.
  for (const Case& c : std::vector<Case>{{"Numora", "Quit Numora"},
                                         {"", "Quit"},
                                         {"  ", "Quit"},
                                         {"Numora\t\n", "Quit Numora"},
                                         {"Numora Pro", "Quit Numora Pro"}}) {
    EXPECT_EQ(standard_item_title(A::kQuit, c.name), c.title) << "'" << c.name << "'";
  }
}

}  // namespace
}  // namespace numora
