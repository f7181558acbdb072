/*
 * Checks in three steps how a D-Bus session address is judged. parse_bus_address turns the address
 * text into endpoints, judge_session_bus tries them through a probe passed in by the caller, and
 * probe_bus_endpoint is the probe that really connects. The first two are tested without any
 * socket, the judge with a fake probe that records what it was asked. A probe returns nullopt when
 * the endpoint answers and the reason as text when it does not.
 */
#include "session_bus.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace numora {
namespace {

using Kind = BusEndpoint::Kind;

TEST(SessionBus, ParsesTheEndpointsAClientCanConnectTo) {
  struct Case {
    const char* address;
    std::vector<BusEndpoint> endpoints;
  };
  // The third endpoint field is the port, filled for TCP only. A missing host becomes localhost,
  // but a missing or zero port drops the entry. Escapes are decoded after the split at commas, so
  // %2c ends up inside the path. Entries that cannot be used are skipped one by one: of
  // "garbage;unix:path=/b;;tcp:host=h" only /b remains.
  const std::vector<Case> cases = {
      {"unix:path=/run/user/1000/bus", {{Kind::kUnixPath, "/run/user/1000/bus", ""}}},
      {"unix:path=/tmp/dbus-a,guid=0123abcd", {{Kind::kUnixPath, "/tmp/dbus-a", ""}}},
      {"unix:abstract=/tmp/dbus-x", {{Kind::kUnixAbstract, "/tmp/dbus-x", ""}}},
      {"unix:path=/tmp/with%20space%2c", {{Kind::kUnixPath, "/tmp/with space,", ""}}},
      {"tcp:host=127.0.0.1,port=5555", {{Kind::kTcp, "127.0.0.1", "5555"}}},
      {"nonce-tcp:port=1,noncefile=/x", {{Kind::kTcp, "localhost", "1"}}},
      {"garbage;unix:path=/b;;tcp:host=h", {{Kind::kUnixPath, "/b", ""}}},
      {"unix:path=/a;unix:abstract=b",
       {{Kind::kUnixPath, "/a", ""}, {Kind::kUnixAbstract, "b", ""}}},
      // Server-side and broken forms name nothing to connect to.
      {"unix:tmpdir=/tmp", {}},
      {"unix:runtime=yes", {}},
      {"unix:path=", {}},
      {"unix:path=/a%zz", {}},
      {"unix:path=/a%2", {}},
      {"tcp:host=localhost", {}},
      {"tcp:host=localhost,port=0", {}},
      {"launchd:env=X", {}},
      {"garbage", {}},
      {":path=/x", {}},
      {"unix:path", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const ParsedBusAddress parsed = parse_bus_address(c.address);
    EXPECT_EQ(parsed.endpoints, c.endpoints) << c.address;
    // The error is set exactly when no endpoint is left, so a list that is only partly usable
    // reports none.
    EXPECT_EQ(parsed.endpoints.empty(), !parsed.error.empty()) << c.address;
  }
}

TEST(SessionBus, IsUsableWhenOneEndpointAnswers) {
  // The probe's world: these endpoints answer, every other is refused.
  const std::set<std::string> listening = {"/run/user/1000/bus", "/live"};
  std::vector<std::string> probed;
  // Looks at the location alone, so a TCP endpoint is recorded by its host without the port.
  const EndpointProbe probe = [&](const BusEndpoint& endpoint) -> std::optional<std::string> {
    probed.push_back(endpoint.location);
    if (listening.contains(endpoint.location)) return std::nullopt;
    return "Connection refused";
  };
  struct Case {
    std::optional<std::string> address, runtime_dir;
    bool usable;
    const char* reason_has;  // a part of the reason, when not usable
    std::vector<std::string> probed;
  };
  // Endpoints are tried in order up to the first that answers. An address that is set is final:
  // /gone fails even though the bus in the runtime folder would answer, and an empty address
  // counts as set. Only an unset one leads to the runtime folder.
  const std::vector<Case> cases = {
      {"unix:path=/live", "/run/user/1000", true, "", {"/live"}},
      {"unix:path=/gone;unix:path=/live", std::nullopt, true, "", {"/gone", "/live"}},
      {"unix:path=/gone", "/run/user/1000", false, "/gone: Connection refused", {"/gone"}},
      {"unix:path=/a;tcp:host=h,port=1",
       std::nullopt,
       false,
       "/a: Connection refused; h:1: ",
       {"/a", "h"}},
      {"", "/run/user/1000", false, "is empty", {}},
      {"garbage\x01", "/run/user/1000", false, "'garbage\\x01' names no bus", {}},
      // Unset: the user's bus in the runtime folder, where clients look next.
      {std::nullopt, "/run/user/1000", true, "", {"/run/user/1000/bus"}},
      {std::nullopt,
       "/elsewhere",
       false,
       "is not set, and /elsewhere/bus: Connection refused",
       {"/elsewhere/bus"}},
      {std::nullopt, std::nullopt, false, "XDG_RUNTIME_DIR are not set", {}},
  };
  for (const Case& c : cases) {
    // The probe appends to this one list through its capture, so each case must start with it
    // empty.
    probed.clear();
    const SessionBusVerdict verdict = judge_session_bus(c.address, c.runtime_dir, probe);
    const std::string what = c.address.value_or("(unset)");
    EXPECT_EQ(verdict.usable, c.usable) << what;
    // For usable cases the expected part is "", which is found in any string; the check two lines
    // down is the one that demands an empty reason.
    EXPECT_NE(verdict.reason.find(c.reason_has), std::string::npos)
        << what << ": " << verdict.reason;
    EXPECT_EQ(verdict.usable, verdict.reason.empty()) << what;
    EXPECT_EQ(probed, c.probed) << what;
  }
}

// Real sockets: one that listens, one bound by nobody listening, one that is not there.
TEST(SessionBus, ProbeConnectsOnlyWhereSomethingListens) {
  // The process id keeps parallel runs from binding the same socket files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("numora-bus-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Creates a socket file and hands the open descriptor to the caller, who closes it. The checks
  // inside are EXPECT because ASSERT needs a function that returns void.
  const auto bound = [&](const std::string& name, bool listening) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir / name).string();
    // The structure starts zeroed and the last byte is never copied over, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    if (listening) {
      // Nobody calls accept: the kernel completes connections into the backlog, which is enough
      // for a probe to succeed.
      EXPECT_EQ(0, listen(fd, 4));
    }
    return std::make_pair(fd, path);
  };
  const auto [live_fd, live] = bound("live", true);
  const auto [dead_fd, dead] = bound("dead", false);
  close(dead_fd);  // its file stays, with nobody behind it

  const int tcp_fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one at bind; getsockname then reads back which.
  sockaddr_in inet{};
  inet.sin_family = AF_INET;
  inet.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof inet;
  ASSERT_EQ(0, bind(tcp_fd, reinterpret_cast<sockaddr*>(&inet), length));
  ASSERT_EQ(0, getsockname(tcp_fd, reinterpret_cast<sockaddr*>(&inet), &length));
  const std::string port = std::to_string(ntohs(inet.sin_port));

  struct Case {
    BusEndpoint endpoint;
    bool answers;
  };
  // The 200-character path is longer than sun_path can hold, so the probe has to report it as a
  // failure. These cases must run before the listen below, since the TCP one expects a refusal.
  const std::vector<Case> before_listen = {
      {{Kind::kUnixPath, live, ""}, true},
      {{Kind::kUnixPath, dead, ""}, false},
      {{Kind::kUnixPath, (dir / "missing").string(), ""}, false},
      {{Kind::kUnixPath, "/nonexistent-numora-dir/bus", ""}, false},
      {{Kind::kUnixPath, std::string(200, 'x'), ""}, false},
      {{Kind::kUnixAbstract, "numora-bus-test-nobody-" + std::to_string(getpid()), ""}, false},
      {{Kind::kTcp, "127.0.0.1", port}, false},  // bound, not listening: refused
  };
  for (const Case& c : before_listen) {
    EXPECT_EQ(!probe_bus_endpoint(c.endpoint).has_value(), c.answers) << c.endpoint.location;
  }
  ASSERT_EQ(0, listen(tcp_fd, 4));
  // The same port now answers, so listening alone makes the difference.
  EXPECT_FALSE(probe_bus_endpoint({Kind::kTcp, "127.0.0.1", port}).has_value());
  close(tcp_fd);
  close(live_fd);
  // Closing a Unix socket leaves its file behind, so the folder is removed with its contents.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace numora
