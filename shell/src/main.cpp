// Numora's entry point: the menu and the application context, handed to the window shell.
#include <exception>
#include <iostream>

#include "linux/termination_request.h"
#include "menu.h"
#include "product.h"
#include "window_shell.h"

int main() {
  numora::note_termination_signals();  // before anything that leaves something behind
  try {
    return numora::run_window_shell(numora::build_application_menu(),
                                    numora::numora_application_context());
  } catch (const std::exception& e) {
    std::cerr << "Numora: error while running application: " << e.what() << '\n';
    return 1;
  }
}
