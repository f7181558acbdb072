// The one look at the bus itself: a connect, closed at once. A local bus answers in
// microseconds; a TCP bus gets a short deadline so that a silent host never holds up the start.
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "session_bus.h"

namespace numora {
namespace {

// Applies to each address tried, so two silent ones take about 600 ms. In microseconds it is
// 300000; tv_usec has to stay below one million.
constexpr int kTcpDeadlineMs = 300;

// Owns one descriptor and closes it when the scope ends, on early returns too. Copying is deleted
// because two owners would close the same number twice. fd() is negative when socket() failed,
// which callers check before use.
class Socket {
 public:
  Socket(int family, int type) : fd_(socket(family, type | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string error_text(int error) { return std::strerror(error); }

std::optional<std::string> probe_unix(const BusEndpoint& endpoint) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name follows a NUL byte; a path ends with one.
  const size_t size = endpoint.location.size() + 1;
  if (size > sizeof address.sun_path) return "the socket name is too long";
  const bool abstract = endpoint.kind == BusEndpoint::Kind::kUnixAbstract;
  std::memcpy(address.sun_path + (abstract ? 1 : 0), endpoint.location.data(), size - 1);
  // An abstract name is as long as this length says, so passing the size of the whole structure
  // would add trailing NULs to it; "ab" gives the offset of sun_path plus 3.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size);
  Socket socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK);
  if (socket.fd() < 0) return error_text(errno);
  // The socket does not block. EAGAIN means a listener whose queue is full, which still proves
  // that something listens.
  if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
      errno == EAGAIN || errno == EINPROGRESS) {
    return std::nullopt;
  }
  return error_text(errno);
}

std::optional<std::string> probe_tcp(const BusEndpoint& endpoint) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // The port has to be a number; a service name fails here instead of being looked up.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int status =
          getaddrinfo(endpoint.location.c_str(), endpoint.port.c_str(), &hints, &found);
      status != 0) {
    return gai_strerror(status);
  }
  // Wrapped only after success, when the list exists and must be freed on every way out.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> results(found, freeaddrinfo);
  std::string failure = "no address";
  for (const addrinfo* at = results.get(); at != nullptr; at = at->ai_next) {
    Socket socket(at->ai_family, at->ai_socktype);
    // A connect that takes longer than this ends with EINPROGRESS.
    const timeval deadline{.tv_sec = 0, .tv_usec = kTcpDeadlineMs * 1000};
    if (socket.fd() < 0 ||
        setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &deadline, sizeof deadline) != 0) {
      failure = error_text(errno);
      continue;
    }
    if (connect(socket.fd(), at->ai_addr, at->ai_addrlen) == 0) return std::nullopt;
    // Overwritten by each failed address, so the last one's reason is returned.
    failure = errno == EINPROGRESS ? "no answer" : error_text(errno);
  }
  return failure;
}

// Keeps unset (nullopt) apart from set but empty, which judge_session_bus treats differently.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> probe_bus_endpoint(const BusEndpoint& endpoint) {
  if (endpoint.kind == BusEndpoint::Kind::kTcp) return probe_tcp(endpoint);
  return probe_unix(endpoint);
}

SessionBusVerdict check_session_bus() {
  return judge_session_bus(variable("DBUS_SESSION_BUS_ADDRESS"), variable("XDG_RUNTIME_DIR"),
                           probe_bus_endpoint);
}

}  // namespace numora
