// Every endpoint is tried at once, each in a thread of its own with the connection GApplication
// makes (authenticated, then the bus's Hello), under one deadline for them all. GIO's
// asynchronous connections share its worker pool, which starts ten threads and adds about one
// every 100 ms while they block: twenty endpoints that never answer hold up the one after them
// past the deadline. Every attempt is cancelled and has ended before the variable is set, so that
// nothing of the check reads the environment while it changes.
#include "gtk/session_bus.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "one_line.h"

namespace numora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kDeadline{500};
constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
// How a session asks for no bus at all, the user bus included.
constexpr const char* kNoBus = "disabled:";

struct Candidate {
  explicit Candidate(std::string entry) : address(std::move(entry)) {}
  std::string address;
  std::optional<std::string> failure;  // why it does not answer, once that is known
  bool answered = false;
};

// Shared with the attempts, which all end before it goes.
struct Check {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Candidate> candidates;  // the order a client prefers them in; fixed once tried
  const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  const Clock::time_point deadline = Clock::now() + kDeadline;
};

// The attempts' threads: once stopped, or on the way out, every attempt is cancelled and ended.
class Attempts {
 public:
  explicit Attempts(GCancellable* cancellable) : cancellable_(cancellable) {}
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;
  ~Attempts() { stop(); }

  template <typename... Arguments>
  void start(Arguments&&... arguments) {
    threads_.emplace_back(std::forward<Arguments>(arguments)...);
  }
  void stop() {
    g_cancellable_cancel(cancellable_);
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  GCancellable* cancellable_;
  std::vector<std::thread> threads_;
};

// The entry with its host given by address, once for each address the name has; the entry itself
// where it names no host by name. GLib's resolver gives up a name lookup on cancellation but
// leaves getaddrinfo running in a thread of its pool, reading the environment: the name is looked
// up here uncancelled, to its end however long the resolver takes, and the connections that
// follow have nothing to resolve.
std::vector<std::string> by_address(const std::string& entry, std::optional<std::string>& failure) {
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
  GList* addresses =
      g_resolver_lookup_by_name_with_flags(resolver.get(), name.get(), flags, nullptr, &raw);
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
// connection's own start, which waits GLib's 25 s for it whatever the cancellable says.
std::optional<std::string> why_not_a_bus(const std::string& address, const Check& check) {
  GError* raw = nullptr;
  const GObjectPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.c_str(), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr,
      check.cancellable.get(), &raw));
  if (!connection) return ErrorPtr(raw)->message;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(check.deadline - Clock::now());
  const GVariantPtr reply(g_dbus_connection_call_sync(
      connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "Hello", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)),
      check.cancellable.get(), &raw));
  if (!reply) return ErrorPtr(raw)->message;
  return std::nullopt;
}

void attempt(Check& check, size_t index, const std::string& address) {
  std::optional<std::string> failure;
  for (const std::string& form : by_address(address, failure)) {
    failure = why_not_a_bus(form, check);
    if (!failure || g_cancellable_is_cancelled(check.cancellable.get())) break;
  }
  // One that ends once the choice is made, or at the deadline, counts as not answering in time.
  if (g_cancellable_is_cancelled(check.cancellable.get()) || Clock::now() >= check.deadline) return;
  {
    const std::lock_guard lock(check.mutex);
    Candidate& candidate = check.candidates[index];
    if (failure) {
      candidate.failure = failure;
    } else {
      candidate.answered = true;
    }
  }
  check.changed.notify_all();
}

// Starts an attempt at every candidate GLib takes, and none at one it would start a bus for.
void start(Check& check, Attempts& attempts) {
  for (size_t i = 0; i < check.candidates.size(); ++i) {
    Candidate& candidate = check.candidates[i];
    GError* raw = nullptr;
    if (!g_dbus_is_supported_address(candidate.address.c_str(), &raw)) {
      const ErrorPtr error(raw);
      candidate.failure = error->message;
    } else if (g_str_has_prefix(candidate.address.c_str(), "autolaunch:")) {
      candidate.failure = "it would start a bus of its own";
    } else {
      try {
        attempts.start(attempt, std::ref(check), i, candidate.address);
      } catch (const std::system_error& e) {
        candidate.failure = e.what();
      }
    }
  }
}

// Whether the choice is made: the first candidate that answered once every one before it has
// failed or, at the deadline, has not answered either; `chosen` stays empty when none did.
bool choose(const Check& check, bool expired, std::optional<size_t>& chosen) {
  for (size_t i = 0; i < check.candidates.size(); ++i) {
    const Candidate& candidate = check.candidates[i];
    if (candidate.answered) {
      chosen = i;
      return true;
    }
    if (!candidate.failure && !expired) return false;
  }
  return true;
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

std::string why_none(const std::vector<Candidate>& tried, bool variable_set,
                     const std::string& user_bus_path) {
  if (tried.empty()) {
    return std::string(variable_set ? "DBUS_SESSION_BUS_ADDRESS names no bus"
                                    : "DBUS_SESSION_BUS_ADDRESS is not set") +
           " and " + one_line(user_bus_path) + " is not a bus socket of this user's";
  }
  std::string why;
  for (size_t i = 0; i < tried.size() && i < 2; ++i) {
    why += (i ? "; " : "") + one_line(tried[i].address) + ": " +
           one_line(tried[i].failure.value_or("no answer within " +
                                              std::to_string(kDeadline.count()) + " ms"));
  }
  if (tried.size() > 2) why += "; and " + std::to_string(tried.size() - 2) + " others";
  return why;
}

}  // namespace

std::optional<std::string> settle_session_bus() {
  Check check;
  const char* variable = g_getenv(kVariable);
  const bool variable_set = variable != nullptr;
  if (variable_set) {
    const std::unique_ptr<gchar*, decltype(&g_strfreev)> entries(g_strsplit(variable, ";", -1),
                                                                 g_strfreev);
    for (gchar** entry = entries.get(); *entry != nullptr; ++entry) {
      if (**entry != '\0') check.candidates.emplace_back(*entry);
    }
  }
  const CharPtr user_bus_path(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  if (std::optional<std::string> address = user_bus(user_bus_path.get());
      address && g_strcmp0(variable, kNoBus) != 0) {
    check.candidates.emplace_back(std::move(*address));
  }

  Attempts attempts(check.cancellable.get());
  std::optional<size_t> chosen;
  {
    std::unique_lock lock(check.mutex);
    start(check, attempts);
    if (!check.changed.wait_until(lock, check.deadline,
                                  [&] { return choose(check, false, chosen); })) {
      choose(check, true, chosen);
    }
  }
  attempts.stop();
  const std::string address = chosen ? check.candidates[*chosen].address : kNoBus;
  std::optional<std::string> why;
  if (!chosen) why = why_none(check.candidates, variable_set, user_bus_path.get());
  g_setenv(kVariable, address.c_str(), TRUE);
  return why;
}

}  // namespace numora
