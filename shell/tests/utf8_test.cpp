/*
 * Checks the UTF-8 helpers on valid text, on broken text and at the edges between the two.
 * repair_utf8 is compared with the exact output, is_valid_utf8 is moved through a run of ASCII,
 * and first_char_length is asked for the byte length of a leading character.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace numora {
namespace {

constexpr std::string_view R = "\xEF\xBF\xBD";  // U+FFFD

struct Utf8Case {
  std::string in;
  std::string out;
};

class RepairUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(RepairUtf8, ReplacesEachInvalidSequence) {
  EXPECT_EQ(repair_utf8(GetParam().in), GetParam().out);
}

// Builds the expected run of n replacement characters.
std::string r(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += R;
  return s;
}

// The number of replacements is part of the contract. A correct start that is cut short counts
// once, so F0 9F 98 gives one. In E0 80 80 the second byte is not allowed after E0, so each byte
// is replaced alone, giving three. The "A" stands in a literal of its own because \x82A would be
// read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairUtf8,
    ::testing::Values(Utf8Case{"", ""}, Utf8Case{"plain ascii", "plain ascii"},
                      Utf8Case{"Notīrīt ā ß Мария 水 \xF0\x9F\x98\x80",
                               "Notīrīt ā ß Мария 水 \xF0\x9F\x98\x80"},
                      Utf8Case{std::string("a\0b", 3), std::string("a\0b", 3)},
                      Utf8Case{"\xFF", r(1)}, Utf8Case{"a\x80z", "a" + r(1) + "z"},
                      Utf8Case{"\xC3", r(1)},  // cut short at the end
                      Utf8Case{"\xE2\x82"
                               "A",
                               r(1) + "A"},                // a truncated sequence is one U+FFFD
                      Utf8Case{"\xC0\xAF", r(2)},          // overlong
                      Utf8Case{"\xE0\x80\x80", r(3)},      // overlong three-byte
                      Utf8Case{"\xED\xA0\x80", r(3)},      // a surrogate
                      Utf8Case{"\xF4\x90\x80\x80", r(4)},  // above U+10FFFF
                      Utf8Case{"\xF0\x9F\x98", r(1)}, Utf8Case{"\xF5\xF8\xFE", r(3)}));

TEST(IsValidUtf8, FindsAnInvalidSequenceAnywhere) {
  struct Case {
    std::string middle;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"\xC4\x81", true},
      {"\xE6\xB0\xB4", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xFF", false},
      {"\xC4", false},
      {"\xE6\xB0", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
  };
  // ASCII on both sides, so that the eight-byte ASCII skip meets the sequence at every offset.
  const std::string ascii(19, 'a');
  for (const Case& c : cases) {
    // Cuts 0 to 19 put the sequence at every offset within an eight-byte step, with the text long
    // enough for more than one step.
    for (std::size_t cut = 0; cut <= ascii.size(); ++cut) {
      const std::string text = ascii.substr(0, cut) + c.middle + ascii.substr(cut);
      EXPECT_EQ(is_valid_utf8(text), c.valid) << cut << ": " << text;
      // Here the text ends with the sequence, so a cut-off character meets the end of the input
      // and not an "a".
      EXPECT_EQ(is_valid_utf8(ascii.substr(cut) + c.middle), c.valid) << cut << ": " << text;
    }
  }
}

TEST(FirstCharLength, CoversWholeCharacters) {
  // Empty text has no first character, so the length is 0 and not 1.
  EXPECT_EQ(first_char_length(""), 0u);
  EXPECT_EQ(first_char_length("ab"), 1u);
  EXPECT_EQ(first_char_length("\xC3\xA4x"), 2u);
  EXPECT_EQ(first_char_length("\xE6\xB0\xB4"), 3u);
  EXPECT_EQ(first_char_length("\xF0\x9F\x98\x80!"), 4u);
}

}  // namespace
}  // namespace numora
