// Numora's entry point: the product identity and the one window, handed to the window shell.
#include <exception>
#include <iostream>
#include <utility>

#include "app_context.h"
#include "menu.h"
#include "resource_table.h"
#include "window_shell.h"

namespace {

numora::ApplicationContext make_context() {
  numora::WindowDescription main_window;
  main_window.label = "main";
  main_window.entry_page = "index.html";
  main_window.title = "Numora";
  main_window.width = 650;
  main_window.height = 720;

  return numora::ApplicationContext{
      .product = {.name = "Numora",
                  .version = "3.2.1",
                  .identifier = "lv.tarvik.Numora",
                  .icon_file = "icons/icon.icns"},
      .windows = {main_window},
      .resources = numora::embedded_resources(),
      .scheme = "numora",
      .host = "localhost",
  };
}

}  // namespace

int main() {
  try {
    numora::MenuDescription menu = numora::build_application_menu();
    return numora::run_window_shell(std::move(menu), make_context());
  } catch (const std::exception& e) {
    std::cerr << "Numora: error while running application: " << e.what() << '\n';
    return 1;
  }
}
