// What start-up hands to the window shell: fixed descriptions, built once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resource_table.h"

namespace numora {

struct ProductIdentity {
  std::string name;
  std::string version;
  std::string identifier;  // reverse host name form
  std::string icon_file;
};

enum class Theme { kSystem, kLight, kDark };

// Every setting of a window; the backend applies what its platform supports.
struct WindowDescription {
  std::string label;
  std::string entry_page;
  std::string title;
  int width = 0;  // inner size in logical points
  int height = 0;
  std::optional<int> x, y;
  bool center = false;
  std::optional<int> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool decorations = true;
  bool title_bar_visible = true;
  bool hidden_title = false;
  bool visible = true;
  bool focused = true;
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  Theme theme = Theme::kSystem;
  bool file_drop_enabled = true;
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
