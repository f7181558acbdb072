#include "gtk/shell_window.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "gtk/focus_wrap.h"
#include "gtk/gtk_workarounds.h"
#include "gtk/menu_bar.h"
#include "gtk/menu_names.h"
#include "gtk/page_state.h"
#include "gtk/page_view.h"
#include "gtk/result_announcer.h"
#include "gtk/stopped_message.h"
#include "gtk/text_size.h"
#include "gtk/window_settings.h"

namespace numora {
namespace {

using Clock = RestartBudget::Clock;

// Everything of one window that is not a widget in it.
struct WindowState {
  std::string page_address;
  AreaSize page_area;  // at the normal text size
  WebKitWebView* view = nullptr;
  GtkWidget* stack = nullptr;  // the view and, once a page has had to wait, the message
  std::optional<StoppedMessage> message;
  RestartBudget restarts;
  Clock::time_point reload_at{};
  guint timer = 0;  // while the message stands: each second of the wait, and its end
  std::unique_ptr<FocusWrap> focus_wrap;
  bool renewing = false;             // its web process is being ended to be started anew
  std::optional<std::string> saved;  // the page's state, until the new page has it
};

}  // namespace
}  // namespace numora

struct _NumoraWindow {
  GtkApplicationWindow parent_instance;
  numora::WindowState* state;
};

G_DEFINE_FINAL_TYPE(NumoraWindow, numora_window, GTK_TYPE_APPLICATION_WINDOW)

namespace numora {
namespace {

WindowState& state_of(NumoraWindow* window) { return *window->state; }

void cancel_timer(WindowState& state) {
  if (state.timer != 0) g_source_remove(state.timer);
  state.timer = 0;
}

// Nothing of the window runs once it is being destroyed; the state itself goes with the object.
void stop(WindowState& state) {
  cancel_timer(state);
  state.focus_wrap.reset();
}

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "its web process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "its web process exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "its web process was ended";
  }
  return "its web process ended";
}

void bring_back(NumoraWindow* window) {
  WindowState& state = state_of(window);
  cancel_timer(state);
  state.restarts.on_reload(Clock::now());
  gtk_widget_set_visible(GTK_WIDGET(state.view), TRUE);
  gtk_stack_set_visible_child(GTK_STACK(state.stack), GTK_WIDGET(state.view));
  gtk_widget_grab_focus(GTK_WIDGET(state.view));
  load_page(window);
}

// The wait's one timer: it fires whenever the whole seconds left change, to say so, and at the
// end of the wait, to bring the page back.
gboolean on_tick(gpointer data);

void arm_timer(NumoraWindow* window) {
  WindowState& state = state_of(window);
  const auto left = state.reload_at - Clock::now();
  if (left <= Clock::duration::zero()) {
    bring_back(window);
    return;
  }
  say_when(*state.message, left);
  const auto shown = std::chrono::ceil<std::chrono::seconds>(left);
  const auto until_change = left - (shown - std::chrono::seconds(1));
  state.timer = g_timeout_add(
      static_cast<guint>(std::chrono::ceil<std::chrono::milliseconds>(until_change).count()),
      on_tick, window);
}

gboolean on_tick(gpointer data) {
  auto* window = static_cast<NumoraWindow*>(data);
  state_of(window).timer = 0;
  arm_timer(window);
  return G_SOURCE_REMOVE;
}

// The message in the page's place until `reload_at`: the view is hidden, so it neither shows its
// last frame nor takes a key, and the message's button takes the focus.
void show_message(NumoraWindow* window, Clock::time_point reload_at) {
  WindowState& state = state_of(window);
  if (!state.message) {
    state.message = new_stopped_message(
        G_OBJECT(window), [](GObject* owner) { bring_page_back_now(NUMORA_WINDOW(owner)); });
    gtk_compat::stack_add(state.stack, state.message->box);
  }
  state.reload_at = reload_at;
  gtk_stack_set_visible_child(GTK_STACK(state.stack), state.message->box);
  gtk_widget_set_visible(GTK_WIDGET(state.view), FALSE);
  // GTK 4.8 and 4.18 leave the focus on a hidden view, which goes on taking keys: the button
  // takes it.
  gtk_widget_grab_focus(state.message->button);
  arm_timer(window);
}

// A crash, the memory limit or a kill: the page comes back as it is at load, at once or, when
// it keeps dying, after a wait with the message in its place.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* window = static_cast<NumoraWindow*>(data);
  WindowState& state = state_of(window);
  if (std::exchange(state.renewing, false) && reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    load_page(window);
    return;
  }
  state.saved.reset();           // a page that died is loaded as it is at load
  if (state.timer != 0) return;  // already waiting
  const auto wait = state.restarts.on_termination(Clock::now());
  if (wait == Clock::duration::zero()) {
    load_page(window);
    return;
  }
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  std::cerr << g_get_application_name() << ": the page stopped working (" << reason_text(reason)
            << "); it is loaded again in " << seconds << " s\n";
  show_message(window, Clock::now() + wait);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  WindowState& state = state_of(NUMORA_WINDOW(data));
  if (event != WEBKIT_LOAD_FINISHED || !state.saved) return;
  if (!state.saved->empty()) restore_page_state(view, *state.saved);
  state.saved.reset();
}

// Once, when the window is first realized and before it is mapped: the page area grown with the
// desktop's text size, within the monitor below the bars, and room for a title bar and a frame GTK
// draws inside the default size, so that the content keeps its own. Later realizations keep the
// size the window has by then, which may be the user's.
void fit_default_size(GtkWindow* window, gpointer) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(fit_default_size),
                                       nullptr);
  const AreaSize page = state_of(NUMORA_WINDOW(window)).page_area;
  int width = 0, height = 0;
  gtk_window_get_default_size(window, &width, &height);
  const int menu_bar = height - page.height;
  const int title_bar = gtk_compat::own_title_bar_height(window, width);
  const GtkBorder frame = gtk_compat::frame_inside_default_size(window);
  const int frame_height = frame.top + frame.bottom;
  const AreaSize area = page_area_at_text_size(window, page, menu_bar + title_bar + frame_height);
  const int inside = gtk_compat::title_bar_inside_default_size ? title_bar : 0;
  gtk_window_set_default_size(window, area.width + frame.left + frame.right,
                              area.height + menu_bar + inside + frame_height);
}

// The menu bar above the page; the page keeps the whole inner size, the bar comes on top of it,
// and a title bar the toolkit draws itself on top of both. Only a default size: the user may
// still make the window smaller.
void lay_out(GtkWindow* window, GtkWidget* menu_bar, GtkWidget* stack,
             const WindowDescription& description) {
  GtkWidget* box = gtk_compat::vertical_box();
  gtk_compat::box_append(box, menu_bar, false);
  gtk_compat::box_append(box, stack, true);
  gtk_compat::window_set_child(window, box);
  gtk_window_set_default_size(window, description.width,
                              description.height + gtk_compat::natural_height(menu_bar));
  g_signal_connect(window, "realize", G_CALLBACK(fit_default_size), nullptr);
}

}  // namespace
}  // namespace numora

static void numora_window_dispose(GObject* object) {
  numora::WindowState* state = NUMORA_WINDOW(object)->state;
  if (state != nullptr) numora::stop(*state);
  G_OBJECT_CLASS(numora_window_parent_class)->dispose(object);
}

static void numora_window_finalize(GObject* object) {
  delete NUMORA_WINDOW(object)->state;
  G_OBJECT_CLASS(numora_window_parent_class)->finalize(object);
}

static void numora_window_class_init(NumoraWindowClass* window_class) {
  G_OBJECT_CLASS(window_class)->dispose = numora_window_dispose;
  G_OBJECT_CLASS(window_class)->finalize = numora_window_finalize;
}

static void numora_window_init(NumoraWindow* window) { window->state = new numora::WindowState; }

namespace numora {

NumoraWindow* new_shell_window(GtkApplication* app, const WindowSetup& setup,
                               const WindowDescription& description,
                               const std::string& page_address) {
  auto* window = NUMORA_WINDOW(g_object_new(numora_window_get_type(), "application", app, nullptr));
  WindowState& state = state_of(window);
  state.page_address = page_address;
  state.page_area = {description.width, description.height};
  state.restarts = RestartBudget(setup.restarts);
  GtkWidget* view = nullptr;
  try {
    view = create_page_view(setup.session, setup.origin, description);
  } catch (...) {
    gtk_compat::destroy_window(GTK_WINDOW(window));  // the application holds it otherwise
    throw;
  }
  state.view = WEBKIT_WEB_VIEW(view);
  state.stack = gtk_compat::page_stack();
  gtk_compat::stack_add(state.stack, view);
  g_signal_connect_object(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                          window, GConnectFlags{});
  g_signal_connect_object(view, "load-changed", G_CALLBACK(on_load_changed), window,
                          GConnectFlags{});
  keep_page_state(state.view);
  announce_results(state.view);
  GtkWidget* menu_bar = gtk_compat::menu_bar_from_model(setup.menu);
  add_window_actions(GTK_APPLICATION_WINDOW(window), state.view);
  lay_out(GTK_WINDOW(window), menu_bar, state.stack, description);
  apply_window_settings(GTK_WINDOW(window), {.page_area = state.stack, .menu_bar = menu_bar},
                        description);
  // Screen readers announce the window's parts by what they are, not by their type names.
  gtk_compat::set_accessible_name(menu_bar, "Menu");
  gtk_compat::set_accessible_name(view, description.title);
  state.focus_wrap = std::make_unique<FocusWrap>(GTK_WINDOW(window), state.view);
  follow_text_size(state.view);
  gtk_workarounds::hand_late_menu_keys_to_page(menu_bar, state.view);
  gtk_workarounds::choose_menu_items_by_key(menu_bar);
  name_menus(menu_bar);
  show_as_described(GTK_WINDOW(window), description);
  if (description.focused) gtk_widget_grab_focus(view);
  return window;
}

WebKitWebView* page_view(NumoraWindow* window) { return state_of(window).view; }

void load_page(NumoraWindow* window) {
  WindowState& state = state_of(window);
  webkit_web_view_load_uri(state.view, state.page_address.c_str());
}

void renew_page_process(NumoraWindow* window) {
  WindowState& state = state_of(window);
  // A page waiting behind the message gets a new process when it comes back.
  if (state.timer != 0 || state.renewing) return;
  state.renewing = true;
  g_debug("a new kind of accessibility listener: the page gets a new web process");
  save_page_state(state.view, G_OBJECT(window), [](GObject* owner, std::string saved) {
    WindowState& state = state_of(NUMORA_WINDOW(owner));
    if (!state.renewing || state.timer != 0) return;  // the process died on its own meanwhile
    state.saved = std::move(saved);
    webkit_web_view_terminate_web_process(state.view);
  });
}

void bring_page_back_now(NumoraWindow* window) {
  if (state_of(window).timer != 0) bring_back(window);
}

}  // namespace numora
