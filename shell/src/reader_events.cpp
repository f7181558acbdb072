#include "reader_events.h"

#include <algorithm>

namespace numora {
namespace {

// The name's parts between colons, without empty ones at the end ("Object:" is "Object").
std::vector<std::string_view> parts(std::string_view name) {
  std::vector<std::string_view> found;
  while (!name.empty()) {
    const auto colon = name.find(':');
    found.push_back(name.substr(0, colon));
    name = colon == std::string_view::npos ? std::string_view{} : name.substr(colon + 1);
  }
  while (!found.empty() && found.back().empty()) found.pop_back();
  return found;
}

}  // namespace

bool event_covered(const std::vector<std::string>& known, std::string_view event) {
  const auto wanted = parts(event);
  return std::any_of(known.begin(), known.end(), [&wanted](const std::string& listener) {
    const auto taken = parts(listener);
    return taken.size() <= wanted.size() && std::equal(taken.begin(), taken.end(), wanted.begin());
  });
}

}  // namespace numora
