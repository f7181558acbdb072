#include "reader_events.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(ReaderEvents, AnEventIsCoveredByItselfAndByEveryListenerAboveIt) {
  struct Case {
    std::vector<std::string> known;
    const char* event;
    bool covered;
  };
  const Case cases[] = {
      {{}, "Object:StateChanged:Focused", false},
      {{"Object:StateChanged:Focused"}, "Object:StateChanged:Focused", true},
      {{"Object:StateChanged:"}, "Object:StateChanged:Focused", true},
      {{"Object:"}, "Object:StateChanged:Focused", true},
      {{"Object"}, "Object:TextChanged:Insert", true},
      {{""}, "Window:Activate", true},
      // A neighbour or a part of a name is not its parent.
      {{"Object:StateChanged:Selected"}, "Object:StateChanged:Focused", false},
      {{"Object:State"}, "Object:StateChanged:Focused", false},
      {{"Window:Activate"}, "Object:StateChanged:Focused", false},
      // A listener of a finer event does not take the broader one.
      {{"Object:StateChanged:Focused"}, "Object:StateChanged:", false},
      {{"Focus:", "Object:TextCaretMoved"}, "Object:TextCaretMoved:", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(event_covered(c.known, c.event), c.covered)
        << c.event << " with " << c.known.size() << " listeners, first '"
        << (c.known.empty() ? "" : c.known.front()) << "'";
  }
}

}  // namespace
}  // namespace numora
