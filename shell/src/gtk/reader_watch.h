// Tells when a screen reader starts while the program runs. WebKitGTK's sandboxed web process
// learns of accessibility listeners only when it starts: the bus filter that WebKit sets up for
// it (2.50 on Debian 12, 2.54 on Debian 13) names the registry's "listener registered" signal
// where the sender belongs, so the signal never reaches it and a reader started later hears
// nothing of the page. A new web process asks again and is told. Can go once that filter lets
// the signal through (a reader started after the program then hears a Tab in the page).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.h"

namespace numora {

class ReaderWatch {
 public:
  // `on_new_listener` runs once a listener has asked for events that no earlier one asked for and
  // the asking has paused (a reader asks for its events in a burst).
  explicit ReaderWatch(std::function<void()> on_new_listener);
  ~ReaderWatch();
  ReaderWatch(const ReaderWatch&) = delete;
  ReaderWatch& operator=(const ReaderWatch&) = delete;

 private:
  static void on_session_bus(GObject*, GAsyncResult*, gpointer);
  static void on_address(GObject*, GAsyncResult*, gpointer);
  static void on_accessibility_bus(GObject*, GAsyncResult*, gpointer);
  static void on_registered_events(GObject*, GAsyncResult*, gpointer);
  static void on_registered(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar*, GVariant*, gpointer);
  static gboolean on_quiet(gpointer);
  void connect_to(const char* address);
  void learn(const char* event);

  std::function<void()> on_new_listener_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
  guint quiet_ = 0;
  bool started_ = false;  // the listeners of the start are known
  std::vector<std::string> known_;
};

}  // namespace numora
