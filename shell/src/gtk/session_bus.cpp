// Every endpoint is tried at once, each in a thread of its own with the connection GApplication
// makes (authenticated, then the bus's Hello), under one deadline for them all. GLib's own
// asynchronous connections would share GIO's ten worker threads, so endpoints that hang would
// hold up the ones after them.
#include "gtk/session_bus.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "gtk/gobject_ptr.h"
#include "one_line.h"

namespace numora {
namespace {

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

// Shared with the attempts, which may outlive the check: one that hangs ends when cancelled, or
// at GLib's own timeout for the bus's Hello.
struct Check {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Candidate> candidates;  // the order a client prefers them in; fixed once tried
  const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
};

void attempt(const std::shared_ptr<Check>& check, size_t index, const std::string& address) {
  GError* raw = nullptr;
  // Dropped when the attempt ends, which closes it: GApplication makes its own.
  const GObjectPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, check->cancellable.get(), &raw));
  const ErrorPtr error(raw);
  {
    const std::lock_guard lock(check->mutex);
    Candidate& candidate = check->candidates[index];
    if (connection) {
      candidate.answered = true;
    } else {
      candidate.failure = error->message;
    }
  }
  check->changed.notify_all();
}

// Starts an attempt at every candidate GLib takes, and none at one it would start a bus for.
void start(const std::shared_ptr<Check>& check) {
  for (size_t i = 0; i < check->candidates.size(); ++i) {
    Candidate& candidate = check->candidates[i];
    GError* raw = nullptr;
    if (!g_dbus_is_supported_address(candidate.address.c_str(), &raw)) {
      const ErrorPtr error(raw);
      candidate.failure = error->message;
    } else if (g_str_has_prefix(candidate.address.c_str(), "autolaunch:")) {
      candidate.failure = "it would start a bus of its own";
    } else {
      try {
        std::thread(attempt, check, i, candidate.address).detach();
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
  const auto check = std::make_shared<Check>();
  const char* variable = g_getenv(kVariable);
  const bool variable_set = variable != nullptr;
  if (variable_set) {
    const std::unique_ptr<gchar*, decltype(&g_strfreev)> entries(g_strsplit(variable, ";", -1),
                                                                 g_strfreev);
    for (gchar** entry = entries.get(); *entry != nullptr; ++entry) {
      if (**entry != '\0') check->candidates.emplace_back(*entry);
    }
  }
  const CharPtr user_bus_path(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  if (std::optional<std::string> address = user_bus(user_bus_path.get());
      address && g_strcmp0(variable, kNoBus) != 0) {
    check->candidates.emplace_back(std::move(*address));
  }

  std::unique_lock lock(check->mutex);
  start(check);
  std::optional<size_t> chosen;
  if (!check->changed.wait_for(lock, kDeadline, [&] { return choose(*check, false, chosen); })) {
    choose(*check, true, chosen);
  }
  g_cancellable_cancel(check->cancellable.get());
  const std::string address = chosen ? check->candidates[*chosen].address : kNoBus;
  std::optional<std::string> why;
  if (!chosen) why = why_none(check->candidates, variable_set, user_bus_path.get());
  lock.unlock();
  g_setenv(kVariable, address.c_str(), TRUE);
  return why;
}

}  // namespace numora
