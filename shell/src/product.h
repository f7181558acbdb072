// Numora's fixed identity and its one window, as the program and its window tests start it.
#pragma once

#include "app_context.h"

namespace numora {

ApplicationContext numora_application_context();

}  // namespace numora
