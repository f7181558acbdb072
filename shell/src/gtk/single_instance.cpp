#include "gtk/single_instance.h"

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "one_line.h"

namespace numora {
namespace {

// How long a second start waits on the running instance, at each of its questions.
constexpr std::chrono::milliseconds kAnswer{1000};

// Cancels `cancellable` once `after` has passed, unless dropped first. GLib's sync calls block
// the thread that makes them and take no deadline of their own, so the deadline keeps a thread.
class CancelAfter {
 public:
  CancelAfter(GCancellable* cancellable, std::chrono::milliseconds after)
      : thread_([cancellable, after](const std::stop_token& stop) {
          std::mutex mutex;
          std::condition_variable_any woken;
          std::unique_lock lock(mutex);
          woken.wait_for(lock, stop, after, [] { return false; });
          if (!stop.stop_requested()) g_cancellable_cancel(cancellable);
        }) {}

 private:
  std::jthread thread_;  // stopped and joined as it goes
};

void say_unregistered(const std::string& product_name, const std::string& what) {
  std::cerr << product_name << ": " << what << "; running as a single, unregistered instance\n";
}

std::string silent_instance(const std::string& product_name) {
  return "the running " + product_name + " does not answer";
}

// Why the name could not be had, from GLib's error: the bus's own refusal, or the answer (or
// silence) of whoever holds the name where a running instance of this program would answer.
std::string why_not_unique(const std::string& id, const GError* error) {
  const ErrorPtr stripped(g_error_copy(error));
  g_dbus_error_strip_remote_error(stripped.get());
  const std::string detail = " (" + one_line(stripped->message) + ")";
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED)) {
    return "the session bus refused the name " + id + detail;
  }
  return "another program holds the name " + id + " on the session bus" + detail;
}

// GApplication's object path for `id`, by its documented rule: dots become slashes, dashes
// underscores.
std::string object_path(const std::string& id) {
  std::string path = "/" + id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

// Whether an instance holds the name and does not answer in time. GApplication hands over by
// asking the running instance for its actions and waits GLib's 25 s for the answer; the same
// question, asked first with a short deadline, finds one that is frozen or stopped.
bool running_instance_silent(GDBusConnection* bus, const std::string& id) {
  GError* raw = nullptr;
  const GVariantPtr reply(g_dbus_connection_call_sync(
      bus, id.c_str(), object_path(id).c_str(), "org.gtk.Actions", "DescribeAll", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(kAnswer.count()), nullptr, &raw));
  const ErrorPtr error(raw);
  return g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
}

// Registers `application`, handing over where an instance runs. The instance may freeze after
// answering the question above: GApplication then asks it again and would wait GLib's 25 s, so
// the attempt is cancelled, with G_IO_ERROR_CANCELLED, once the same deadline has passed. A
// failed attempt leaves the application unregistered, free to register again.
bool registered_in_time(GApplication* application, GError** error) {
  const GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  const CancelAfter deadline(cancellable.get(), kAnswer);
  return g_application_register(application, cancellable.get(), error);
}

}  // namespace

GObjectPtr<GtkApplication> new_application(const std::string& id, const std::string& product_name,
                                           const std::optional<std::string>& no_bus,
                                           const std::function<void(GtkApplication*)>& connect) {
  GObjectPtr<GtkApplication> app(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  if (!app) throw std::runtime_error("cannot create the application");
  connect(app.get());
  GApplication* application = G_APPLICATION(app.get());
  GError* raw = nullptr;
  std::optional<std::string> why_no_bus = no_bus;
  // Held until registering is done, so that GApplication takes this connection, not a second.
  GObjectPtr<GDBusConnection> bus;
  if (!why_no_bus) {
    bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    if (const ErrorPtr error(raw); !bus) why_no_bus = one_line(error->message);
    raw = nullptr;
  }
  if (why_no_bus) {
    // Registering then makes it the one instance, on no bus, by GApplication's own fallback.
    say_unregistered(product_name, "no session bus answers (" + *why_no_bus + ")");
  } else if (running_instance_silent(bus.get(), id)) {
    say_unregistered(product_name, silent_instance(product_name));
    g_application_set_flags(application, G_APPLICATION_NON_UNIQUE);
  } else if (registered_in_time(application, &raw)) {
    return app;
  } else {
    const ErrorPtr error(raw);
    say_unregistered(product_name, g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)
                                       ? silent_instance(product_name)
                                       : why_not_unique(id, error.get()));
    g_application_set_flags(application, G_APPLICATION_NON_UNIQUE);
  }
  raw = nullptr;
  if (!g_application_register(application, nullptr, &raw)) {
    const ErrorPtr again(raw);
    throw std::runtime_error(std::string("cannot register the application: ") + again->message);
  }
  return app;
}

}  // namespace numora
