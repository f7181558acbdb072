#include "gtk/single_instance.h"

#include <iostream>
#include <stdexcept>

#include "one_line.h"

namespace numora {
namespace {

void say_unregistered(const std::string& product_name, const std::string& what) {
  std::cerr << product_name << ": " << what << "; running as a single, unregistered instance\n";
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

}  // namespace

GObjectPtr<GtkApplication> new_application(const std::string& id, const std::string& product_name,
                                           const std::optional<std::string>& no_bus,
                                           const std::function<void(GtkApplication*)>& connect) {
  GObjectPtr<GtkApplication> app(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  if (!app) throw std::runtime_error("cannot create the application");
  connect(app.get());
  GApplication* application = G_APPLICATION(app.get());
  if (no_bus) {
    say_unregistered(product_name, "no session bus answers (" + *no_bus + ")");
    g_application_set_flags(application, G_APPLICATION_NON_UNIQUE);
    return app;
  }
  GError* raw = nullptr;
  if (g_application_register(application, nullptr, &raw)) return app;
  const ErrorPtr error(raw);
  say_unregistered(product_name, why_not_unique(id, error.get()));
  g_application_set_flags(application, G_APPLICATION_NON_UNIQUE);
  raw = nullptr;
  if (!g_application_register(application, nullptr, &raw)) {
    const ErrorPtr again(raw);
    throw std::runtime_error(std::string("cannot register the application: ") + again->message);
  }
  return app;
}

}  // namespace numora
