/*
 * Checks how an address is split against the page origin: url_to_path gives the path to look up,
 * and is_within_origin tells whether the address belongs to the origin at all. Both are run on
 * kOrigin, and the first test ties that constant to the origin derived from the application
 * context, so the other cases speak for the real address.
 */
#include "url_path.h"

#include <gtest/gtest.h>

#include "app_context.h"
#include "product.h"
#include "test_origin.h"

namespace numora {
namespace {

using numora::testing::kOrigin;

// The tests, the fuzzers and the benchmark serve under the product's own page address.
TEST(Origin, IsTheProductsPageAddress) {
  EXPECT_EQ(scheme_origin(numora_application_context()), kOrigin);
}

struct PathCase {
  std::string url;
  // A string and not a C literal, because the %00 case expects a zero byte that a literal would
  // end at.
  std::string path;
};

class UrlToPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(UrlToPath, GivesThePagePath) {
  EXPECT_EQ(url_to_path(GetParam().url, kOrigin), GetParam().path) << GetParam().url;
}

// The order of steps shows in the results. One trailing "/" goes before decoding, so %41%62%2f
// keeps its decoded slash and gives "Ab/". The first character goes after decoding, so %C3%A4 is
// dropped as one letter. An empty rest or a lone "/" means index.html, but the "x" of localhostx
// is neither, and dropping it leaves an empty path. Dot segments are passed on as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlToPath,
    ::testing::Values(
        PathCase{"numora://localhost", "index.html"}, PathCase{"numora://localhost/", "index.html"},
        PathCase{"numora://localhost/#notirit", "index.html"},  // the clear request
        PathCase{"numora://localhost#notirit", "index.html"},
        PathCase{"numora://localhost/styles.css?x=1#top", "styles.css"},
        PathCase{"numora://localhost/a#b?c", "a"},
        PathCase{"numora://localhost/jssource/jsource98%2Ejs", "jssource/jsource98.js"},
        PathCase{"numora://localhost/jssource/", "jssource"},
        PathCase{"numora://localhost/x//", "x/"},  // only one trailing "/" goes
        PathCase{"numora://localhost//x", "/x"},
        PathCase{"numora://localhost/Index.html", "Index.html"},
        PathCase{"https://example.com/styles.css", "index.html"},  // another origin
        PathCase{"NUMORA://localhost/styles.css", "index.html"}, PathCase{"", "index.html"},
        PathCase{"numora://localhost/%", "%"},  // "%" without two hex digits passes
        PathCase{"numora://localhost/%4", "%4"}, PathCase{"numora://localhost/%zz%4g", "%zz%4g"},
        PathCase{"numora://localhost/%41%62%2f", "Ab/"},
        PathCase{"numora://localhost/%2525", "%25"},  // decoded once only
        PathCase{"numora://localhost/%C3%A4", "\xC3\xA4"},
        PathCase{"numora://localhost/%FF", "\xEF\xBF\xBD"},
        PathCase{"numora://localhost/a%C3", "a\xEF\xBF\xBD"},
        PathCase{"numora://localhost/%00", std::string(1, '\0')},
        PathCase{"numora://localhost/..%2F..%2Fetc/passwd", "../../etc/passwd"},
        PathCase{"numora://localhostx", ""},  // the first character after the origin goes
        PathCase{"numora://localhost%C3%A4/b", "/b"}));  // ...whole, never half a character

struct OriginCase {
  std::string url;
  bool within;
};

class WithinOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WithinOrigin, MatchesTheOriginOnly) {
  EXPECT_EQ(is_within_origin(GetParam().url, kOrigin), GetParam().within) << GetParam().url;
}

// Beginning with the origin's text is not enough: localhost.example.com does so and is refused,
// while an end, a "/" or a "?" straight after the origin is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, WithinOrigin,
                         ::testing::Values(OriginCase{"numora://localhost", true},
                                           OriginCase{"numora://localhost/#notirit", true},
                                           OriginCase{"numora://localhost?x", true},
                                           OriginCase{"numora://localhost.example.com/", false},
                                           OriginCase{"file:///home/user/a.txt", false},
                                           OriginCase{"https://example.com/", false},
                                           OriginCase{"", false}));

}  // namespace
}  // namespace numora
