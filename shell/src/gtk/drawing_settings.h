// The environment that has this process and WebKit draw the page on the CPU alone, set before
// GTK starts and before the first web view is made, where the user has not set it otherwise.
#pragma once

namespace numora {

void settle_drawing_settings();

}  // namespace numora
