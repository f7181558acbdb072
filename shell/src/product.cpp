/*
 * Assembles the context from constants and the embedded resources, with no input of its own.
 */
#include "product.h"

namespace numora {

ApplicationContext numora_application_context() {
  WindowDescription main_window;
  main_window.label = "main";
  main_window.entry_page = "index.html";
  main_window.title = "Numora";
  main_window.width = 650;
  main_window.height = 720;

  // Designated initializers must follow the order in which the fields are declared, so a new one
  // goes in at its declared place.
  return ApplicationContext{
      .product = {.name = "Numora",
                  .version = "3.2.1",
                  .identifier = "lv.tarvik.Numora",
                  .icon_file = "icons/icon.icns"},
      .windows = {main_window},
      .resources = embedded_resources(),
      .scheme = "numora",
      .host = "localhost",
  };
}

}  // namespace numora
