#include "gtk/stopped_message.h"

#include <string>

#include "stopped_page_text.h"

namespace numora {
namespace {

using Clock = std::chrono::steady_clock;

struct Countdown {
  Countdown(GtkWidget* notice_label, GtkWidget* load_now)
      : notice(notice_label), button(load_now) {}
  Countdown(const Countdown&) = delete;
  Countdown& operator=(const Countdown&) = delete;
  ~Countdown() { stop(); }

  void stop() {
    if (tick != 0) g_source_remove(tick);
    tick = 0;
  }

  GtkWidget* notice;  // the line that says when; the message holds it, as it holds the button
  GtkWidget* button;
  Clock::time_point reload_at{};
  guint tick = 0;  // the timer that counts down, while the message is shown
};

Countdown& countdown_of(GtkWidget* message) {
  return *static_cast<Countdown*>(g_object_get_data(G_OBJECT(message), "numora-countdown"));
}

void say_when(Countdown& countdown) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(countdown.reload_at - Clock::now());
  gtk_label_set_text(GTK_LABEL(countdown.notice), reload_notice(left).c_str());
}

GtkWidget* centred_line(std::string_view text) {
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_compat::label_set_wrap(label);
  return label;
}

}  // namespace

GtkWidget* new_stopped_message(GObject* owner, void (*load_now)(GObject* owner)) {
  GtkWidget* message = gtk_compat::vertical_box();
  gtk_box_set_spacing(GTK_BOX(message), 12);
  gtk_widget_set_valign(message, GTK_ALIGN_CENTER);
  GtkWidget* notice = centred_line("");
  GtkWidget* button = gtk_button_new_with_label(std::string(kLoadNowLabel).c_str());
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  gtk_compat::set_accessible_name(button, std::string(kLoadNowLabel));
  g_signal_connect_object(button, "clicked", G_CALLBACK(load_now), owner, G_CONNECT_SWAPPED);
  gtk_compat::box_append(message, centred_line(kPageStoppedTitle), false);
  gtk_compat::box_append(message, notice, false);
  gtk_compat::box_append(message, button, false);
  g_object_set_data_full(G_OBJECT(message), "numora-countdown", new Countdown(notice, button),
                         [](gpointer countdown) { delete static_cast<Countdown*>(countdown); });
  return message;
}

void show_stopped_message(GtkWidget* message, Clock::time_point reload_at) {
  Countdown& countdown = countdown_of(message);
  countdown.stop();
  countdown.reload_at = reload_at;
  say_when(countdown);
  countdown.tick = g_timeout_add(
      1000,
      [](gpointer data) -> gboolean {
        say_when(*static_cast<Countdown*>(data));
        return G_SOURCE_CONTINUE;
      },
      &countdown);
  gtk_widget_set_visible(message, TRUE);
  // Hiding the view does not move the focus off it on every GTK version: the button takes it.
  gtk_widget_grab_focus(countdown.button);
}

void hide_stopped_message(GtkWidget* message) {
  countdown_of(message).stop();
  gtk_widget_set_visible(message, FALSE);
}

}  // namespace numora
