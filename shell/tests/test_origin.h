// The page address that the unit tests, the fuzzers and the serving benchmark serve under: the
// product's own origin (a unit test holds the two together).
#pragma once

#include <string_view>

namespace numora::testing {

inline constexpr std::string_view kOrigin = "numora://localhost";

}  // namespace numora::testing
