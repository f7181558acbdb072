/*
 * Sends requests to answer_scheme_request over small in-memory resource tables and checks the
 * status, headers, body and the notice written to the diagnostics stream. Most tests go through
 * serve(), which issues one GET and returns the optional response with the captured text. The
 * parameterised cases share one table and pin the order in which keys are tried: the path itself,
 * the path with .html, the path with /index.html, then /index.html. The failure tests build tables
 * of their own.
 */
#include "scheme_handler.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test_origin.h"
#include "test_tables.h"

namespace numora {
namespace {

using numora::testing::kOrigin;
const std::string kPage = "<!DOCTYPE html>\n<html><body>Notīrīt</body></html>\n";
// Both lengths are explicit because the second part starts with zero bytes: taken as a plain C
// string it would end at the first one and be empty.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);

// Built on the first call and kept for the whole run, so the contents are compressed once. A new
// entry has to go in at its sorted place.
const testing::OwnedTable& fixture() {
  static const testing::OwnedTable table = testing::make_table({
      {"/assets/b-down.png", kPng},
      {"/broken.html", "<p>caf\xE9</p>"},  // Latin-1 bytes in a page
      {"/docs/index.html", "<html>docs</html>"},
      {"/guide.html", "<html>guide</html>"},
      {"/index.html", kPage},
      {"/jssource/jsource98.js", "function jsFunc1() {}"},
      {"/raw.bin", "caf\xE9"},
      {"/styles.css", "body {}"},
  });
  return table;
}

struct Served {
  std::optional<SchemeResponse> response;
  std::string diagnostics;
};

// A caller that passes its own table must keep the OwnedTable alive through the call, since the
// entries point into its streams.
Served serve(std::string url, ResourceTable table = fixture().table()) {
  std::ostringstream diagnostics;
  auto response = answer_scheme_request({table, kOrigin}, {std::move(url), "GET"}, diagnostics);
  return {std::move(response), diagnostics.str()};
}

struct ChainCase {
  std::string url;
  std::string body;
  std::string type;
  std::string diagnostic;  // empty when the first key answers
};

class LookupChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LookupChain, ServesTheFirstKeyThatAnswers) {
  const ChainCase& c = GetParam();
  const Served served = serve(c.url);
  ASSERT_TRUE(served.response.has_value());
  EXPECT_EQ(served.response->status, 200);
  EXPECT_EQ(served.response->protocol, "HTTP/1.1");
  EXPECT_EQ(served.response->body, c.body);
  EXPECT_EQ(served.response->headers[0].second, c.type);
  EXPECT_EQ(served.diagnostics, c.diagnostic);
}

// The notice is written once, when the path itself misses, and names only the .html key even if a
// later one answers. For /docs/ the trailing slash goes, docs and docs.html miss and
// docs/index.html gives the body, yet the notice says docs.html. /jssource/ misses there too and
// ends at /index.html. raw.bin is reported as text/html but keeps its byte E9, so the reported
// type does not decide the repair.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupChain,
    ::testing::Values(
        ChainCase{"numora://localhost", kPage, "text/html", ""},
        ChainCase{"numora://localhost/", kPage, "text/html", ""},
        ChainCase{"numora://localhost/#notirit", kPage, "text/html", ""},
        ChainCase{"https://elsewhere.example/styles.css", kPage, "text/html", ""},
        ChainCase{"numora://localhost/styles.css?x=1#top", "body {}", "text/css", ""},
        ChainCase{"numora://localhost/jssource/jsource98%2Ejs", "function jsFunc1() {}",
                  "text/javascript", ""},
        ChainCase{"numora://localhost/assets/b-down.png", kPng, "image/png", ""},
        ChainCase{"numora://localhost/guide", "<html>guide</html>", "text/html",
                  "Asset `guide` not found; fallback to guide.html\n"},
        ChainCase{"numora://localhost/docs/", "<html>docs</html>", "text/html",
                  "Asset `docs` not found; fallback to docs.html\n"},
        // The type follows the path asked for, not the key that answered.
        ChainCase{"numora://localhost/guide.css", kPage, "text/html",
                  "Asset `guide.css` not found; fallback to guide.css.html\n"},
        ChainCase{"numora://localhost/jssource/", kPage, "text/html",
                  "Asset `jssource` not found; fallback to jssource.html\n"},
        ChainCase{"numora://localhost/Index.html", kPage, "text/html",
                  "Asset `Index.html` not found; fallback to Index.html.html\n"},
        ChainCase{"numora://localhost/..%2F..%2Fetc%2Fpasswd", kPage, "text/html",
                  "Asset `../../etc/passwd` not found; fallback to ../../etc/passwd.html\n"},
        ChainCase{"numora://localhost//styles.css", "body {}", "text/css", ""},
        // Control characters cannot break the notice into several lines.
        ChainCase{"numora://localhost/a%0Ab%00%7F", kPage, "text/html",
                  "Asset `a\\x0Ab\\x00\\x7F` not found; fallback to a\\x0Ab\\x00\\x7F.html\n"},
        // A page is repaired to UTF-8; any other file is served as stored.
        ChainCase{"numora://localhost/broken.html", "<p>caf\xEF\xBF\xBD</p>", "text/html", ""},
        ChainCase{"numora://localhost/raw.bin", "caf\xE9", "text/html", ""}));

TEST(SchemeAnswer, CarriesExactlyTheThreeHeaders) {
  const Served served = serve("numora://localhost/styles.css");
  ASSERT_TRUE(served.response.has_value());
  // Comparing the whole vector fixes the order and the count too; LookupChain relies on
  // content-type being first. "body {}" is 7 bytes.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"content-type", "text/css"},
      {"content-length", "7"},
      {"Access-Control-Allow-Origin", "numora://localhost"},
  };
  EXPECT_EQ(served.response->headers, expected);
}

// The stored page has 11 bytes. Its byte E9 becomes the three bytes of U+FFFD, so the body grows
// to 13 and the header has to follow.
TEST(SchemeAnswer, ContentLengthCountsTheRepairedBody) {
  const Served served = serve("numora://localhost/broken.html");
  ASSERT_TRUE(served.response.has_value());
  EXPECT_EQ(served.response->headers[1].second, std::to_string(served.response->body.size()));
}

// Neither the POST method nor the fragment changes the answer: the first key tried is the index
// page, hence no notice.
TEST(SchemeAnswer, ClearRequestIsAnsweredLikeTheBareOrigin) {
  std::ostringstream diagnostics;
  const SchemeRequest clear{"numora://localhost/#notirit", "POST"};
  const auto response = answer_scheme_request({fixture().table(), kOrigin}, clear, diagnostics);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, kPage);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(SchemeFailure, IsA404WithNothingInIt) {
  // Without /index.html the last step of the chain misses as well, so no response is left to give.
  const auto no_index = testing::make_table({{"/styles.css", "body {}"}});
  const Served served = serve("numora://localhost/missing", no_index.table());
  EXPECT_FALSE(served.response.has_value());
  EXPECT_EQ(served.diagnostics, "Asset `missing` not found; fallback to missing.html\n");

  std::ostringstream diagnostics;
  // The same request through respond_to_scheme_request yields a plain response, with the failure
  // expressed as its status.
  const SchemeResponse failure = respond_to_scheme_request(
      {no_index.table(), kOrigin}, {"numora://localhost/missing", "GET"}, diagnostics);
  EXPECT_EQ(failure.status, 404);
  EXPECT_EQ(failure.protocol, "HTTP/1.1");
  EXPECT_TRUE(failure.headers.empty());
  EXPECT_TRUE(failure.body.empty());
}

TEST(SchemeFailure, AnUndecodableEntryCountsAsAbsent) {
  // With raw_streams the contents are stored as given, so the page is compressed by hand here,
  // while the lone byte FF stays a stream that cannot be decoded.
  const auto t = testing::make_table({{"/index.html", testing::brotli(kPage)}, {"/x.js", "\xFF"}},
                                     /*raw_streams=*/true);
  const Served served = serve("numora://localhost/x.js", t.table());
  ASSERT_TRUE(served.response.has_value());
  EXPECT_EQ(served.response->body, kPage);
  EXPECT_EQ(served.diagnostics, "Asset `x.js` not found; fallback to x.js.html\n");
}

}  // namespace
}  // namespace numora
