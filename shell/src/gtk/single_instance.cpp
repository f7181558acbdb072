#include "gtk/single_instance.h"

#include <iostream>
#include <stdexcept>

#include "session_bus.h"

namespace numora {
namespace {

void say_unregistered(const std::string& product_name, const std::string& reason) {
  std::cerr << product_name << ": the session bus cannot be used (" << reason
            << "); running as a single, unregistered instance\n";
}

GObjectPtr<GtkApplication> make(const std::string& id, GApplicationFlags flags,
                                const std::function<void(GtkApplication*)>& connect) {
  GObjectPtr<GtkApplication> app(gtk_application_new(id.c_str(), flags));
  if (!app) throw std::runtime_error("cannot create the application");
  connect(app.get());
  return app;
}

// A running instance of this program answers for its actions on its object path; anything else
// that holds the name would take the activation and leave the user with no window.
std::string why_primary_is_foreign(GApplication* app) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      g_application_get_dbus_connection(app), g_application_get_application_id(app),
      g_application_get_dbus_object_path(app), "org.gtk.Actions", "List", nullptr,
      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &raw);
  ErrorPtr error(raw);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return {};
  }
  return std::string(g_application_get_application_id(app)) +
         " belongs to a program that does not answer as this one: " +
         (error ? error->message : "no reply");
}

}  // namespace

bool prepare_session_bus(const std::string& product_name) {
  const SessionBusVerdict bus = check_session_bus();
  if (bus.usable) return true;
  g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  say_unregistered(product_name, bus.reason);
  return false;
}

GObjectPtr<GtkApplication> new_application(const std::string& id, const std::string& product_name,
                                           bool bus_usable,
                                           const std::function<void(GtkApplication*)>& connect) {
  if (!bus_usable) return make(id, G_APPLICATION_NON_UNIQUE, connect);
  GObjectPtr<GtkApplication> app = make(id, G_APPLICATION_DEFAULT_FLAGS, connect);
  GError* raw = nullptr;
  const bool registered = g_application_register(G_APPLICATION(app.get()), nullptr, &raw);
  ErrorPtr error(raw);
  std::string reason;
  if (!registered) {
    reason = error ? error->message : "the application could not register";
  } else if (g_application_get_is_remote(G_APPLICATION(app.get()))) {
    reason = why_primary_is_foreign(G_APPLICATION(app.get()));
  }
  if (reason.empty()) return app;
  say_unregistered(product_name, reason);
  return make(id, G_APPLICATION_NON_UNIQUE, connect);
}

}  // namespace numora
