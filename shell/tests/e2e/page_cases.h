// The worked examples the page must reproduce in the real web view.
#pragma once

#include <array>
#include <string_view>

namespace numora::e2e {

struct LetterCase {
  std::string_view alphabet;  // the value of choose_alphabet
  std::string_view typed;
  std::string_view result_text;
  std::string_view entered_after;
  std::string_view result_sum;
};

inline constexpr std::array<LetterCase, 16> kLetterCases{{
    {"1", "Anna Ozola", "1331 55591", "Anna Ozola", "33 = 6"},
    {"1", "Jānis-2024!", "623482 24", "Jānis2024", "31 = 4"},
    {"1", "Wow", "5", "o", "5 = 5"},
    {"2", "Anna Ozola", "1551 68631", "Anna Ozola", "36 = 9"},
    {"3", "Straße", "129135", "Straße", "21 = 3"},
    {"4", "Åsa Ström", "911 12924", "Åsa Ström", "29 = 11 = 2"},
    {"5", "Мария", "51916", "Мария", "22 = 4"},
    {"6", "Łucja Wójcik", "79441 134435", "Łucja Wójcik", "45 = 9"},
    {"7", "Peña", "8561", "Peña", "20 = 2"},
    {"1", "", "", "", "0 = 0"},
    {"2", "", "", "", "0 = 0"},
    {"3", "", "", "", "0 = 0"},
    {"4", "", "", "", "0 = 0"},
    {"5", "", "", "", "0 = 0"},
    {"6", "", "", "", "0 = 0"},
    {"7", "", "", "", "0 = 0"},
}};

// Outputs in the probe's order: sum, lifeRoad, matrix cells 1 to 9, personal years as
// year/value, life stages, year cycles, challenges.
inline constexpr int kBirthOutputCount = 7;
inline constexpr std::array<std::string_view, kBirthOutputCount> kBirthOutputNames{
    "sum", "lifeRoad", "matrix", "personal years", "life stages", "year cycles", "challenges"};

struct BirthCase {
  std::array<std::string_view, 4> fields;  // date, month, year, interesting_year
  std::array<std::string_view, kBirthOutputCount> outputs;
};

// The birth data numbers, with the life cycles of each date and the year cycles for the life
// path numbers 9, 3, 8 and 0.
inline constexpr std::array<BirthCase, 6> kBirthCases{{
    {{"15", "07", "1985", "2025"},
     {"369347", "9", "11,,33,4,55,6,77,8,99", "2025/4,2026/5,2027/6", "4,2,6,3",
      "0-27,27-36,36-45,45-...", "1,1,0,2"}},
    {{"29", "02", "1988", "2025"},
     {"3912358", "3", "11,222,33,,5,,,888,999", "2025/4,2026/5,2027/6", "4,1,5,1",
      "0-33,33-42,42-51,51-...", "0,6,6,6"}},
    {{"31", "12", "1999", "2025"},
     {"3582911", "8", "11111,22,33,,5,,,8,9999", "2025/7,2026/8,2027/9", "7,5,3,4",
      "0-28,28-37,37-46,46-...", "1,3,2,2"}},
    {{"9", "1", "2000", "2025"},
     {"123-6", "3", "11,22,3,,,6,,,9", "2025/1,2026/2,2027/3", "1,2,3,3", "0-33,33-42,42-51,51-...",
      "8,7,1,1"}},
    {{"1", "1", "0", "2025"},
     {"22", "2", "11,22,,,,,,,", "2025/2,2026/3,2027/4", "2,1,3,1", "0-34,34-43,43-52,52-...",
      "0,1,1,1"}},
    {{"0", "0", "0", "2025"},
     {"", "0", ",,,,,,,,", "2025/,2026/,2027/", "0,0,0,0", "0-36,36-45,45-54,54-...", "0,0,0,0"}},
}};

struct PersonalYearCase {
  std::array<std::string_view, 3> fields;  // date, month, interesting_year (the year is 1985)
  std::string_view years;                  // year/value of the three rows
};

inline constexpr std::array<PersonalYearCase, 10> kPersonalYearCases{{
    {{"15", "07", "2025"}, "2025/4,2026/5,2027/6"},
    {{"15", "07", "2030"}, "2030/9,2031/1,2032/2"},
    {{"31", "12", "2025"}, "2025/7,2026/8,2027/9"},
    {{"15", "07", "2025.9"}, "2025.9/4,2026/5,2027/6"},
    {{"15", "07", "0x7E9"}, "0x7E9/4,2026/5,2027/6"},
    {{"15", "07", "1e3"}, "1e3/5,2/6,3/7"},
    {{"10", "5", "-15"}, "-15/0,-14/1,-13/2"},
    {{"15", "07", "0"}, "0/,1/,2/"},
    {{"15", "0", "2025"}, "2025/,2026/,2027/"},
    {{"15", "07", "Infinity"}, "Infinity/,/,/"},
}};

inline constexpr std::array<std::string_view, 4> kDateFields{"date", "month", "year",
                                                             "interesting_year"};

}  // namespace numora::e2e
