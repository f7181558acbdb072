/*
 * Splits a D-Bus address list into endpoints and decides from them whether a session bus is
 * usable. judge_session_bus takes the environment's values and a probe from its caller, so nothing
 * here opens a socket or reads the environment itself. A set address goes through
 * parse_bus_address, which hands each non-empty entry to parse_entry, and the endpoints are probed
 * in list order until one answers. An unset address leads to the "bus" socket in the runtime
 * directory instead. No state is kept between calls.
 */
#include "session_bus.h"

#include <map>

#include "hex_digit.h"
#include "one_line.h"

namespace numora {
namespace {

// D-Bus address values escape bytes as %XX; nullopt for a broken escape.
std::optional<std::string> unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Two characters must follow the "%": in "%2f" i + 2 is 2, below the size of 3, and the byte
    // is 2 * 16 + 15 = 47, a "/"; "%2" ends too early and fails.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = hex_digit_value(value[i + 1]), low = hex_digit_value(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// One "transport:key=value,..." entry; nullopt when it is not one a client can connect to.
std::optional<BusEndpoint> parse_entry(std::string_view entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view transport = entry.substr(0, colon);
  std::map<std::string, std::string, std::less<>> keys;
  std::string_view rest = entry.substr(colon + 1);
  // Pairs are split at commas before their values are unescaped, so "path=/a%2cb" stays one pair
  // with the value "/a,b". A trailing comma is accepted, but an empty pair between two commas has
  // no "=" and rejects the entry.
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    const std::optional<std::string> value = unescape(pair.substr(equals + 1));
    if (!value) return std::nullopt;
    // emplace leaves an existing key alone, so the first of two equal keys wins.
    keys.emplace(std::string(pair.substr(0, equals)), *value);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  const auto key = [&](std::string_view name) -> const std::string* {
    const auto found = keys.find(name);
    return found == keys.end() ? nullptr : &found->second;
  };
  if (transport == "unix") {
    // tmpdir, dir and runtime are for servers to listen on; a client cannot connect to them.
    if (const std::string* path = key("path"); path && !path->empty()) {
      return BusEndpoint{.kind = BusEndpoint::Kind::kUnixPath, .location = *path, .port = {}};
    }
    if (const std::string* name = key("abstract"); name && !name->empty()) {
      return BusEndpoint{.kind = BusEndpoint::Kind::kUnixAbstract, .location = *name, .port = {}};
    }
    return std::nullopt;
  }
  if (transport == "tcp" || transport == "nonce-tcp") {
    const std::string* port = key("port");
    // A TCP entry has no default port and is rejected without one, while a missing or empty host
    // becomes localhost.
    if (port == nullptr || port->empty() || *port == "0") return std::nullopt;
    const std::string* host = key("host");
    return BusEndpoint{.kind = BusEndpoint::Kind::kTcp,
                       .location = host && !host->empty() ? *host : "localhost",
                       .port = *port};
  }
  return std::nullopt;
}

std::string describe(const BusEndpoint& endpoint) {
  switch (endpoint.kind) {
    case BusEndpoint::Kind::kUnixPath:
      return one_line(endpoint.location);
    case BusEndpoint::Kind::kUnixAbstract:
      return "@" + one_line(endpoint.location);
    case BusEndpoint::Kind::kTcp:
      return one_line(endpoint.location) + ":" + one_line(endpoint.port);
  }
  return {};
}

}  // namespace

ParsedBusAddress parse_bus_address(std::string_view address) {
  ParsedBusAddress parsed;
  std::string_view rest = address;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    const std::string_view entry = rest.substr(0, semicolon);
    if (!entry.empty()) {
      // An entry that cannot be used is dropped without spoiling the others; the error is set only
      // if no endpoint is left.
      if (std::optional<BusEndpoint> endpoint = parse_entry(entry)) {
        parsed.endpoints.push_back(std::move(*endpoint));
      }
    }
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
  }
  if (parsed.endpoints.empty()) {
    parsed.error = "'" + one_line(address) + "' names no bus a client can connect to";
  }
  return parsed;
}

SessionBusVerdict judge_session_bus(const std::optional<std::string>& address,
                                    const std::optional<std::string>& runtime_dir,
                                    const EndpointProbe& probe) {
  if (!address) {
    if (!runtime_dir || runtime_dir->empty()) {
      return {.reason = "DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR are not set"};
    }
    const BusEndpoint user_bus{
        .kind = BusEndpoint::Kind::kUnixPath, .location = *runtime_dir + "/bus", .port = {}};
    if (const std::optional<std::string> failure = probe(user_bus)) {
      return {.reason = "DBUS_SESSION_BUS_ADDRESS is not set, and " + describe(user_bus) + ": " +
                        *failure};
    }
    return {.usable = true, .reason = {}};
  }
  // Set but empty gets a verdict of its own: the runtime directory is consulted only when the
  // variable is unset.
  if (address->empty()) return {.reason = "DBUS_SESSION_BUS_ADDRESS is empty"};
  const ParsedBusAddress parsed = parse_bus_address(*address);
  if (parsed.endpoints.empty()) return {.reason = parsed.error};
  std::string failures;
  for (const BusEndpoint& endpoint : parsed.endpoints) {
    const std::optional<std::string> failure = probe(endpoint);
    if (!failure) return {.usable = true, .reason = {}};
    // Failures are joined in list order, so two dead endpoints read "/a: x; h:5: y"; the text is
    // dropped once one answers.
    failures += (failures.empty() ? "" : "; ") + describe(endpoint) + ": " + *failure;
  }
  return {.reason = failures};
}

}  // namespace numora
