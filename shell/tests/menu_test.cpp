/*
 * Checks the toolkit-independent menu description and the table of standard items behind it. The
 * first tests walk the built application menu for its shape and for complete use of the table; the
 * others go through the table itself, for titles, keys, scopes and commands, and through its two
 * lookup functions. No state is shared between the tests, and none needs a display. A new standard
 * item has to satisfy the loops over the table as well as the written-out expectations.
 */
#include "menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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
  // Stops the test on a different size, because the loop indexes both lists with the same i.
  ASSERT_EQ(menu.size(), expected.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].kind, MenuEntry::Kind::kSubmenu);
    EXPECT_EQ(menu[i].title, expected[i].title);
    EXPECT_TRUE(menu[i].enabled);
    std::vector<A> actions;
    for (const MenuEntry& entry : menu[i].entries) {
      EXPECT_EQ(entry.kind, MenuEntry::Kind::kStandardItem);
      // A standard item is a leaf, so entries below it would mean a submenu built with the wrong
      // kind.
      EXPECT_TRUE(entry.entries.empty());
      actions.push_back(entry.action);
    }
    EXPECT_EQ(actions, expected[i].actions) << expected[i].title;
  }
}

TEST(ApplicationMenu, OffersEveryStandardItemExactlyOnce) {
  std::map<A, int> seen;
  for (const MenuEntry& submenu : build_application_menu()) {
    // The map starts each new action at 0, so the first sighting makes it 1. Only the direct
    // entries of each submenu are counted, not deeper ones.
    for (const MenuEntry& entry : submenu.entries) ++seen[entry.action];
  }
  // Walking the table, not the map, is what catches an item missing from the menu: its lookup
  // gives 0 instead of 1.
  for (const StandardItem& item : kStandardItems) EXPECT_EQ(seen[item.action], 1) << item.title;
}

// What the user sees of each item: its title and its Ctrl letter.
TEST(StandardItems, ShowTheirTitlesAndKeys) {
  struct Case {
    A action;
    std::string title;
    char key;
  };
  for (const Case& c : std::vector<Case>{{A::kQuit, "Quit Numora", 'q'},
                                         {A::kCut, "Cut", 'x'},
                                         {A::kCopy, "Copy", 'c'},
                                         {A::kPaste, "Paste", 'v'},
                                         {A::kSelectAll, "Select All", 'a'}}) {
    const StandardItem& item = standard_item_of(c.action);
    EXPECT_EQ(item.action, c.action) << c.title;
    EXPECT_EQ(standard_item_title(c.action, "Numora"), c.title);
    EXPECT_EQ(item.key, c.key) << c.title;
  }
}

// An action outside the table has no row to stand in for it, least of all Quit's.
TEST(StandardItems, AnActionWithoutARowIsRefused) {
  // The count cast to an action is a value no row carries. Both the row lookup and the title,
  // which needs a row too, must throw for it.
  EXPECT_THROW(standard_item_of(static_cast<A>(kStandardActionCount)), std::out_of_range);
  EXPECT_THROW(standard_item_title(static_cast<A>(kStandardActionCount), "Numora"),
               std::out_of_range);
}

// One press of Ctrl and a letter is one item, and no two items look the same in a menu.
TEST(StandardItems, HaveDistinctLowerCaseKeysAndDistinctTitles) {
  std::set<char> keys;
  std::set<std::string_view> titles;
  for (const StandardItem& item : kStandardItems) {
    EXPECT_TRUE(item.key >= 'a' && item.key <= 'z') << item.title << ": '" << item.key << "'";
    // The insertion reports false for a key already in the set, so the message names the second
    // item that uses it.
    EXPECT_TRUE(keys.insert(item.key).second) << item.title << ": '" << item.key << "' again";
    EXPECT_FALSE(item.title.empty());
    EXPECT_TRUE(titles.insert(item.title).second) << item.title << " again";
  }
}

// Quit ends the application; every other item edits the focused page, with WebKit's command of
// its own name ("Select All" is "SelectAll").
TEST(StandardItems, QuitGoesToTheApplicationAndEveryOtherItemToTheWindowsPage) {
  for (const StandardItem& item : kStandardItems) {
    SCOPED_TRACE(item.title);
    EXPECT_FALSE(item.action_name.empty());
    if (item.action == A::kQuit) {
      EXPECT_EQ(item.scope, ActionScope::kApplication);
      EXPECT_TRUE(item.editing_command.empty());
      continue;
    }
    EXPECT_EQ(item.scope, ActionScope::kWindow);
    std::string named_for_title(item.title);
    // Removing the spaces turns "Select All" into "SelectAll", while "Cut" stays as it is. A new
    // editing item whose title differs from its command in another way would fail here.
    std::erase(named_for_title, ' ');
    EXPECT_EQ(item.editing_command, named_for_title);
  }
}

TEST(StandardItems, NoTwoItemsPerformTheSameThing) {
  // The editing items share a scope and an action name, so only the command tells Cut from Copy;
  // all three parts are needed to compare what items do.
  std::set<std::tuple<ActionScope, std::string_view, std::string_view>> performed;
  for (const StandardItem& item : kStandardItems) {
    EXPECT_TRUE(performed.emplace(item.scope, item.action_name, item.editing_command).second)
        << item.title;
  }
}

TEST(StandardItems, QuitTitleIsTrimmed) {
  struct Case {
    std::string name;
    std::string title;
  };
  // Trimming takes white space off the end of the whole title: an empty or blank name leaves just
  // "Quit", and a trailing tab and newline go. The space inside "Numora Pro" stays.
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
