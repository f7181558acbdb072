/*
 * Stacks a title, a notice and a button in one centred column and rewrites the notice as the wait
 * runs down. The notice starts empty, so say_when has to run before it tells anything.
 */
#include "gtk/stopped_message.h"

#include <string>

#include "stopped_page_text.h"

namespace numora {
namespace {

GtkWidget* centred_line(std::string_view text) {
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_compat::label_set_wrap(label);
  return label;
}

}  // namespace

StoppedMessage new_stopped_message(GObject* owner, void (*load_now)(GObject* owner)) {
  StoppedMessage message{.box = gtk_compat::vertical_box(),
                         .notice = centred_line(""),
                         .button = gtk_button_new_with_label(std::string(kLoadNowLabel).c_str())};
  gtk_box_set_spacing(GTK_BOX(message.box), 12);
  gtk_widget_set_valign(message.box, GTK_ALIGN_CENTER);
  gtk_widget_set_halign(message.button, GTK_ALIGN_CENTER);
  gtk_compat::set_accessible_name(message.button, std::string(kLoadNowLabel));
  // Swapped, so that the handler gets `owner` as its first argument, the one load_now takes,
  // instead of the button.
  g_signal_connect_object(message.button, "clicked", G_CALLBACK(load_now), owner,
                          G_CONNECT_SWAPPED);
  gtk_compat::box_append(message.box, centred_line(kPageStoppedTitle), false);
  gtk_compat::box_append(message.box, message.notice, false);
  gtk_compat::box_append(message.box, message.button, false);
  return message;
}

void say_when(const StoppedMessage& message, std::chrono::steady_clock::duration left) {
  // Rounded up: with 4.2 s left the notice is given 5, and it gets 0 only once no time is left.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(left);
  gtk_label_set_text(GTK_LABEL(message.notice), reload_notice(seconds).c_str());
}

}  // namespace numora
