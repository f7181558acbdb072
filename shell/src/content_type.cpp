/*
 * Picks the content type of a body in two steps. Unless the path ends in ".svg", the leading bytes
 * are tried first, for the PNG signature and then for an HTML opening tag or comment. If they
 * settle nothing, the text after the path's last dot is looked up in a small table, and whatever
 * is not listed there is served as HTML.
 */
#include "content_type.h"

#include <array>
#include <utility>

namespace numora {
namespace {

bool is_html_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Changes ASCII letters only, whatever the locale; the patterns are stored in upper case to match.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The HTML patterns of the WHATWG MIME sniffing rules, each to be followed by " " or ">".
constexpr std::array<std::string_view, 17> kHtmlStarts = {"<!DOCTYPE HTML",
                                                          "<HTML",
                                                          "<HEAD",
                                                          "<SCRIPT",
                                                          "<IFRAME",
                                                          "<H1",
                                                          "<DIV",
                                                          "<FONT",
                                                          "<TABLE",
                                                          "<A",
                                                          "<STYLE",
                                                          "<TITLE",
                                                          "<B",
                                                          "<BODY",
                                                          "<BR",
                                                          "<P",
                                                          "<!--"};

bool starts_as_html(std::string_view body) {
  std::size_t i = 0;
  while (i < body.size() && is_html_space(body[i])) ++i;
  body.remove_prefix(i);
  for (std::string_view pattern : kHtmlStarts) {
    // The byte after the pattern must exist too, so a body of just "<p" is no match; this also
    // keeps the reads below in range.
    if (body.size() <= pattern.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < pattern.size() && match; ++k) {
      match = ascii_upper(body[k]) == pattern[k];
    }
    const char after = body[pattern.size()];
    // For "<pre>" the pattern "<P" matches but is followed by "r", so it does not count; "<p>"
    // does.
    if (match && (after == ' ' || after == '>')) return true;
  }
  return false;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kByExtension = {{
    {"css", "text/css"},
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"svg", "image/svg+xml"},
}};

}  // namespace

std::string_view content_type_for(std::string_view path, std::string_view body) {
  // An SVG may open with "<!-- ", which the HTML patterns would claim, so its extension decides
  // alone.
  if (!path.ends_with(".svg")) {
    if (body.starts_with("\x89PNG")) return "image/png";
    if (starts_as_html(body)) return "text/html";
  }
  const std::size_t dot = path.rfind('.');
  // Without a dot the whole path is compared. The comparison is case-sensitive: "/app.js" finds
  // "js", while "/app.JS" falls through to HTML.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [ext, type] : kByExtension) {
    if (ext == extension) return type;
  }
  return "text/html";
}

}  // namespace numora
