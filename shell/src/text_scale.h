// The page at the desktop's text size: how much larger WebKit draws it than its CSS size, the
// zoom level that brings that to the size meant, and the page area that holds it. The toolkit's
// figures come in; nothing here asks the toolkit.
#pragma once

#include <optional>

namespace numora {

// The toolkit's font resolution, from which WebKit zooms the page by dpi / 96 on top of the
// device scale.
struct FontResolution {
  double dpi = 96;  // 0 or less: unknown, the normal size
  int device_scale = 1;
  // X11's resolution (Xft.dpi) counts device pixels; GTK 4 hands it on unchanged, while GTK 3 and
  // Wayland's text scaling count logical ones.
  bool counts_device_pixels = false;
};

struct TextScale {
  double page_zoom = 1;   // CSS pixels to logical pixels, as the desktop's text size means it
  double zoom_level = 1;  // the web view's own zoom level that makes WebKit draw it so
};

TextScale text_scale(const FontResolution& font);

struct AreaSize {
  int width = 0;
  int height = 0;
  bool operator==(const AreaSize&) const = default;
};

// `base` grown by `page_zoom` as far as `room` (what the monitor leaves the page area) allows;
// never below `base`, and exactly `base` at the normal size or below it.
AreaSize page_area(AreaSize base, double page_zoom, std::optional<AreaSize> room);

}  // namespace numora
