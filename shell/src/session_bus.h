// Whether the session bus that the environment names can be used. WebKit hands that bus to its
// sandboxed web process and aborts the whole program when it cannot, so the shell asks first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// One place a D-Bus client can connect to.
struct BusEndpoint {
  enum class Kind { kUnixPath, kUnixAbstract, kTcp };
  Kind kind = Kind::kUnixPath;
  std::string location;  // the socket path, the abstract name or the host
  std::string port;      // TCP only
  bool operator==(const BusEndpoint&) const = default;
};

// The endpoints of a D-Bus address list, in the order a client tries them; `error` says why
// there are none.
struct ParsedBusAddress {
  std::vector<BusEndpoint> endpoints;
  std::string error;
};

ParsedBusAddress parse_bus_address(std::string_view address);

// Why nothing answers at `endpoint`, or nullopt when something listens there.
using EndpointProbe = std::function<std::optional<std::string>(const BusEndpoint&)>;

struct SessionBusVerdict {
  bool usable = false;
  std::string reason;  // when not usable: why, in a few words
};

// `address` is DBUS_SESSION_BUS_ADDRESS (nullopt when unset), `runtime_dir` XDG_RUNTIME_DIR,
// whose "bus" socket is where a client looks when the variable is unset.
SessionBusVerdict judge_session_bus(const std::optional<std::string>& address,
                                    const std::optional<std::string>& runtime_dir,
                                    const EndpointProbe& probe);

// Connects to `endpoint` and hangs up at once (never longer than a fraction of a second).
std::optional<std::string> probe_bus_endpoint(const BusEndpoint& endpoint);

// The verdict on this process's environment, with the probe above.
SessionBusVerdict check_session_bus();

}  // namespace numora
