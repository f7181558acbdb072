#include "content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace numora {
namespace {

struct TypeCase {
  std::string path;
  std::string body;
  std::string type;
};

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, FollowsSignatureThenExtension) {
  EXPECT_EQ(content_type_for(GetParam().path, GetParam().body), GetParam().type)
      << GetParam().path << " / " << GetParam().body;
}

const std::string kPng = "\x89PNG\r\n\x1a\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentType,
    ::testing::Values(
        TypeCase{"index.html", "<!DOCTYPE html>\n<html>", "text/html"},
        TypeCase{"styles.css", "body { }", "text/css"},
        TypeCase{"jssource/jsource01.js", "function f() {}", "text/javascript"},
        TypeCase{"assets/tarvik.svg", "<svg xmlns=\"...\">", "image/svg+xml"},
        TypeCase{"assets/fons.png", kPng + "rest", "image/png"},
        // The body speaks before the extension...
        TypeCase{"picture.css", kPng, "image/png"},
        TypeCase{"page.js", " \t\r\n\f<!doctype HTML>", "text/html"},
        TypeCase{"x.css", "<p>para", "text/html"}, TypeCase{"x.css", "<!-- note -->", "text/html"},
        TypeCase{"x.js", "<TaBlE ", "text/html"},
        // ...except for ".svg", and a pattern needs a space or ">" after it.
        TypeCase{"drawing.svg", "<html>", "image/svg+xml"},
        TypeCase{"drawing.svg", kPng, "image/svg+xml"}, TypeCase{"x.css", "<pre>", "text/css"},
        TypeCase{"x.css", "<html", "text/css"},
        TypeCase{"x.js", "\v<html>", "text/javascript"},  // vertical tab is no leading space
        // The extension is what follows the last "."; case matters; unknown ones are HTML.
        TypeCase{"a.b.css", "", "text/css"}, TypeCase{"STYLES.CSS", "x", "text/html"},
        TypeCase{"assets/b-down.PNG", "not a png", "text/html"},
        TypeCase{"js", "x", "text/javascript"},  // no "." at all: the whole path
        TypeCase{"", "", "text/html"}, TypeCase{"jssource", "<!DOCTYPE html>", "text/html"}));

}  // namespace
}  // namespace numora
