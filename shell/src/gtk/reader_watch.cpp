#include "gtk/reader_watch.h"

#include "reader_events.h"

namespace numora {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";
constexpr int kCallTimeoutMs = 5000;
// A reader asks for its few dozen events within a fraction of a second.
constexpr guint kQuietMs = 700;

// The callback's GError, or nothing when the watch was ended (its object is gone then).
bool ended(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

ReaderWatch::ReaderWatch(std::function<void()> on_new_listener)
    : on_new_listener_(std::move(on_new_listener)), cancellable_(g_cancellable_new()) {
  // The variable a reader's library and the toolkit read first; else the bus the session names.
  const char* address = g_getenv("AT_SPI_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') {
    connect_to(address);
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), on_session_bus, this);
}

ReaderWatch::~ReaderWatch() {
  g_cancellable_cancel(cancellable_.get());
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  if (quiet_ != 0) g_source_remove(quiet_);
}

void ReaderWatch::on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> session(g_bus_get_finish(result, &error));
  const ErrorPtr owned(error);
  if (ended(error) || !session) return;  // no session: no reader can find the program either
  auto& watch = *static_cast<ReaderWatch*>(data);
  g_dbus_connection_call(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                         "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                         kCallTimeoutMs, watch.cancellable_.get(), on_address, data);
}

void ReaderWatch::on_address(GObject* session, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const GVariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(session), result, &error));
  const ErrorPtr owned(error);
  if (ended(error) || !reply) return;
  const gchar* address = nullptr;
  g_variant_get(reply.get(), "(&s)", &address);
  static_cast<ReaderWatch*>(data)->connect_to(address);
}

void ReaderWatch::connect_to(const char* address) {
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable_.get(), on_accessibility_bus, this);
}

void ReaderWatch::on_accessibility_bus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_finish(result, &error));
  const ErrorPtr owned(error);
  if (ended(error) || !bus) return;
  auto& watch = *static_cast<ReaderWatch*>(data);
  watch.bus_ = std::move(bus);
  // Subscribed before asking, so that no listener falls between the answer and the first signal.
  watch.subscription_ = g_dbus_connection_signal_subscribe(
      watch.bus_.get(), kRegistry, kRegistry, "EventListenerRegistered", kRegistryPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_registered, data, nullptr);
  g_dbus_connection_call(watch.bus_.get(), kRegistry, kRegistryPath, kRegistry,
                         "GetRegisteredEvents", nullptr, G_VARIANT_TYPE("(a(ss))"),
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, watch.cancellable_.get(),
                         on_registered_events, data);
}

void ReaderWatch::on_registered_events(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
  const ErrorPtr owned(error);
  if (ended(error)) return;
  auto& watch = *static_cast<ReaderWatch*>(data);
  if (reply) {
    GVariantIter* events = nullptr;
    g_variant_get(reply.get(), "(a(ss))", &events);
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(&s&s)", nullptr, &event)) {
      watch.known_.emplace_back(event);
    }
    g_variant_iter_free(events);
  }
  // Without an answer every later listener counts as new: a needless new process at worst.
  watch.started_ = true;
}

void ReaderWatch::on_registered(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar*, GVariant* parameters, gpointer data) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ss)")) &&
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssas)"))) {
    return;
  }
  const gchar* event = nullptr;
  g_variant_get_child(parameters, 1, "&s", &event);
  static_cast<ReaderWatch*>(data)->learn(event);
}

void ReaderWatch::learn(const char* event) {
  if (event_covered(known_, event)) return;
  known_.emplace_back(event);
  // Before the start's listeners are known, a listener may be one of them.
  if (!started_) return;
  if (quiet_ != 0) g_source_remove(quiet_);
  quiet_ = g_timeout_add(kQuietMs, on_quiet, this);
}

gboolean ReaderWatch::on_quiet(gpointer data) {
  auto& watch = *static_cast<ReaderWatch*>(data);
  watch.quiet_ = 0;
  watch.on_new_listener_();
  return G_SOURCE_REMOVE;
}

}  // namespace numora
