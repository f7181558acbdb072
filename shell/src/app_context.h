// What start-up hands to the window shell: fixed descriptions, built once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resource_table.h"

namespace numora {

// The program's identity. Only the name and the identifier are read while it runs: no window
// shows the version (the package takes its own from the build), and nothing reads the icon file,
// the icon of a package this build does not make; the window shows the installed icon that the
// identifier names.
struct ProductIdentity {
  std::string name;
  std::string version;
  std::string identifier;  // reverse host name form
  std::string icon_file;
};

enum class Theme { kSystem, kLight, kDark };

// Every setting of a window. Each takes effect where the GTK in use has a way to it, as noted;
// the window manager or compositor may still overrule a request. GTK has no counterpart for
// content_protected, accept_first_mouse, extra_web_view_arguments or tabbing_identifier, which
// no backend here applies.
struct WindowDescription {
  std::string label;  // the window's widget name
  std::string entry_page;
  std::string title;  // also the name window lists and screen readers give the window
  int width = 0;      // inner size in logical points: the page's area, the menu bar above it
  int height = 0;
  std::optional<int> x, y;  // with both set, where the frame starts on the screen: GTK 3 only
  bool center = false;      // on its monitor, when no position is set: GTK 3 only
  // Of the page's area too; the maximum GTK 3 only.
  std::optional<int> min_width, min_height, max_width, max_height;
  bool resizable = true;
  // Either off: GTK 3 asks an X11 window manager that draws the title bar not to offer it.
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool decorations = true;
  bool title_bar_visible = true;  // off: no title bar; the frame, drawn by GTK, stays
  bool hidden_title = false;      // GTK draws the title bar, with its buttons and no title
  bool visible = true;
  bool focused = true;  // off: shown without asking for the focus, and on X11 asking not to get it
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;    // the window and the view paint no background; alpha kept
  bool always_on_top = false;  // GTK 3 only
  bool content_protected = false;
  bool skip_taskbar = false;      // GTK 3; GTK 4 on X11 only
  Theme theme = Theme::kSystem;   // light or dark: for all the program's windows on the display
  bool file_drop_enabled = true;  // off: the web view refuses every drop
  bool accept_first_mouse = false;
  std::optional<std::string> user_agent;
  std::optional<std::string> extra_web_view_arguments;
  std::optional<std::string> tabbing_identifier;
};

struct ApplicationContext {
  ProductIdentity product;
  std::vector<WindowDescription> windows;
  ResourceTable resources;
  std::string scheme;  // the application scheme's name
  std::string host;    // its one fixed host
};

// The scheme's name, "://" and its host: the page address of the entry page.
inline std::string scheme_origin(const ApplicationContext& context) {
  return context.scheme + "://" + context.host;
}

}  // namespace numora
