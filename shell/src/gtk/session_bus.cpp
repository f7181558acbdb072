// Every endpoint is tried at once, each in a thread of its own with the connection GApplication
// makes (authenticated, then the bus's Hello), under one deadline for them all. GIO's
// asynchronous connections share its worker pool, which starts ten threads and adds about one
// every 100 ms while they block: twenty endpoints that never answer hold up the one after them
// past the deadline. The attempts run in a child process that reports each outcome as it comes,
// and is ended once the choice is made or at the deadline: a name lookup cannot be cancelled
// (getaddrinfo runs to the resolver's own timeout, reading the environment all the while), and
// only a process can be left behind at once. Nothing of the check then runs in this process when
// it sets the variable.
#include "gtk/session_bus.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "linux/bus_choice.h"
#include "linux/termination_request.h"
#include "one_line.h"

namespace numora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
// How a session asks for no bus at all, the user bus included.
constexpr const char* kNoBus = "disabled:";

// How the child tells of its attempts: a line "INDEX KIND TEXT" each, KIND being 'A' (answered),
// 'F' (failed, TEXT saying why), 'R' (looking up the host name TEXT) or 'r' (looked up).
class Reports {
 public:
  explicit Reports(int fd) : fd_(fd) {}
  void send(size_t index, char kind, const std::string& text = "") {
    const std::string line = std::to_string(index) + " " + kind + " " + one_line(text) + "\n";
    const std::lock_guard lock(mutex_);
    for (size_t sent = 0; sent < line.size();) {
      const ssize_t n = write(fd_, line.data() + sent, line.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
  std::mutex mutex_;
};

// What the child's attempts share. Nothing is cancelled: the child is ended instead.
struct Check {
  Reports& reports;
  const Clock::time_point deadline;
};

// The entry with its host given by address, once for each address the name has; the entry itself
// where it names no host by name. The name is looked up uncancelled (GLib's resolver would give
// up on cancellation but leave getaddrinfo running in its pool), and the lookup is told of, since
// a resolver that does not answer keeps it going past the deadline.
std::vector<std::string> by_address(const std::string& entry, std::optional<std::string>& failure,
                                    const std::function<void(const char*)>& looking_up) {
  const size_t colon = entry.find(':');
  const std::string transport = entry.substr(0, colon);
  if (colon == std::string::npos || (transport != "tcp" && transport != "nonce-tcp")) {
    return {entry};
  }
  const std::unique_ptr<gchar*, decltype(&g_strfreev)> pairs(
      g_strsplit(entry.c_str() + colon + 1, ",", -1), g_strfreev);
  gchar** host = nullptr;
  auto flags = G_RESOLVER_NAME_LOOKUP_FLAGS_DEFAULT;
  for (gchar** pair = pairs.get(); *pair != nullptr; ++pair) {
    if (g_str_has_prefix(*pair, "host=")) host = pair;
    if (g_str_equal(*pair, "family=ipv4")) flags = G_RESOLVER_NAME_LOOKUP_FLAGS_IPV4_ONLY;
    if (g_str_equal(*pair, "family=ipv6")) flags = G_RESOLVER_NAME_LOOKUP_FLAGS_IPV6_ONLY;
  }
  const CharPtr name(host ? g_uri_unescape_string(*host + 5, nullptr) : nullptr);
  if (!name || g_hostname_is_ip_address(name.get())) return {entry};

  const GObjectPtr<GResolver> resolver(g_resolver_get_default());
  GError* raw = nullptr;
  looking_up(name.get());
  GList* addresses =
      g_resolver_lookup_by_name_with_flags(resolver.get(), name.get(), flags, nullptr, &raw);
  looking_up(nullptr);
  const ErrorPtr error(raw);
  const std::unique_ptr<GList, decltype(&g_resolver_free_addresses)> owned(
      addresses, g_resolver_free_addresses);
  if (error) failure = error->message;
  std::vector<std::string> entries;
  for (GList* at = addresses; at != nullptr; at = at->next) {
    const CharPtr text(g_inet_address_to_string(G_INET_ADDRESS(at->data)));
    const CharPtr escaped(g_dbus_address_escape_value(text.get()));
    std::string rewritten = transport + ":";
    for (gchar** pair = pairs.get(); *pair != nullptr; ++pair) {
      rewritten += (pair == pairs.get() ? "" : ",") +
                   (pair == host ? "host=" + std::string(escaped.get()) : std::string(*pair));
    }
    entries.push_back(std::move(rewritten));
  }
  return entries;
}

// Why `address` is not a bus that answers by the deadline; nothing when it is. The connection is
// dropped, which closes it: GApplication makes its own. The Hello is asked here rather than by the
// connection's own start, which waits GLib's 25 s for it however it is cancelled.
std::optional<std::string> why_not_a_bus(const std::string& address, const Check& check) {
  GError* raw = nullptr;
  const GObjectPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.c_str(), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, nullptr, &raw));
  if (!connection) return ErrorPtr(raw)->message;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(check.deadline - Clock::now());
  const GVariantPtr reply(g_dbus_connection_call_sync(
      connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "Hello", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)), nullptr, &raw));
  if (!reply) return ErrorPtr(raw)->message;
  return std::nullopt;
}

void attempt(Check& check, size_t index, const std::string& address) {
  const auto looking_up = [&](const char* name) {
    check.reports.send(index, name ? 'R' : 'r', name ? name : "");
  };
  std::optional<std::string> failure;
  for (const std::string& form : by_address(address, failure, looking_up)) {
    failure = why_not_a_bus(form, check);
    if (!failure) break;
  }
  check.reports.send(index, failure ? 'F' : 'A', failure.value_or(""));
}

// The child's whole life: an attempt at every candidate still open, each reported on `fd`.
[[noreturn]] void run_attempts(const std::vector<BusCandidate>& candidates,
                               Clock::time_point deadline, int fd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // ended with the program, should that end first
  Reports reports(fd);
  Check check{.reports = reports, .deadline = deadline};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].failure) continue;
    try {
      threads.emplace_back(attempt, std::ref(check), i, candidates[i].address);
    } catch (const std::system_error& e) {
      reports.send(i, 'F', e.what());
    }
  }
  for (std::thread& thread : threads) thread.join();
  _exit(0);  // nothing of the program's own runs on the way out
}

// What GLib does not take, and what it would start a bus for, is out before any attempt.
void rule_out(std::vector<BusCandidate>& candidates) {
  for (BusCandidate& candidate : candidates) {
    GError* raw = nullptr;
    if (!g_dbus_is_supported_address(candidate.address.c_str(), &raw)) {
      const ErrorPtr error(raw);
      candidate.failure = error->message;
    } else if (g_str_has_prefix(candidate.address.c_str(), "autolaunch:")) {
      candidate.failure = "it would start a bus of its own";
    }
  }
}

// One line of the child's (see Reports).
void take_report(std::vector<BusCandidate>& candidates, const std::string& line) {
  char* end = nullptr;
  const unsigned long index = std::strtoul(line.c_str(), &end, 10);
  if (end == line.c_str() || index >= candidates.size() || end[0] != ' ' || end[1] == '\0') {
    return;
  }
  BusCandidate& candidate = candidates[index];
  const std::string text = end[2] == ' ' ? std::string(end + 3) : "";
  switch (end[1]) {
    case 'A':
      candidate.answered = true;
      break;
    case 'F':
      candidate.failure = text;
      break;
    case 'R':
      candidate.resolving = text;
      break;
    case 'r':
      candidate.resolving.reset();
      break;
    default:
      break;
  }
}

// Where a client looks when the variable is unset; used only when it is a socket of this user's
// own, not a link to one.
std::optional<std::string> user_bus(const std::string& path) {
  GStatBuf status;
  if (g_lstat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
      status.st_uid != geteuid()) {
    return std::nullopt;
  }
  const CharPtr escaped(g_dbus_address_escape_value(path.c_str()));
  return std::string("unix:path=") + escaped.get();
}

// Runs the attempts in a child and follows its reports until the choice is made, the deadline
// passes or a termination signal comes; the child is then ended and waited for.
std::optional<size_t> try_candidates(std::vector<BusCandidate>& candidates) {
  std::optional<size_t> chosen;
  rule_out(candidates);
  if (choose_bus(candidates, false, chosen)) return chosen;
  const Clock::time_point deadline = Clock::now() + kBusDeadline;
  const auto not_started = [&candidates] {
    const std::string why = std::string("the check could not start (") + g_strerror(errno) + ")";
    for (BusCandidate& candidate : candidates) candidate.failure = candidate.failure.value_or(why);
    return std::nullopt;
  };
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return not_started();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    run_attempts(candidates, deadline, fds[1]);
  }
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    errno = error;
    return not_started();
  }
  close(fds[1]);
  std::string pending;
  bool decided = false;
  while (!decided && !termination_requested()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd reports = {.fd = fds[0], .events = POLLIN, .revents = 0};
    const int ready = poll(&reports, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child is done
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      take_report(candidates, pending.substr(0, end));
    }
    decided = choose_bus(candidates, false, chosen);
  }
  if (!decided) choose_bus(candidates, true, chosen);
  close(fds[0]);
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return chosen;
}

}  // namespace

std::optional<std::string> settle_session_bus() {
  std::vector<BusCandidate> candidates;
  const char* variable = g_getenv(kVariable);
  const bool variable_set = variable != nullptr;
  if (variable_set) {
    const std::unique_ptr<gchar*, decltype(&g_strfreev)> entries(g_strsplit(variable, ";", -1),
                                                                 g_strfreev);
    for (gchar** entry = entries.get(); *entry != nullptr; ++entry) {
      if (**entry != '\0') candidates.emplace_back(*entry);
    }
  }
  const CharPtr user_bus_path(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  if (std::optional<std::string> address = user_bus(user_bus_path.get());
      address && g_strcmp0(variable, kNoBus) != 0) {
    candidates.emplace_back(std::move(*address));
  }

  const std::optional<size_t> chosen = try_candidates(candidates);
  const std::string address = chosen ? candidates[*chosen].address : kNoBus;
  std::optional<std::string> why;
  if (!chosen) why = why_no_bus(candidates, variable_set, user_bus_path.get());
  g_setenv(kVariable, address.c_str(), TRUE);
  return why;
}

}  // namespace numora
