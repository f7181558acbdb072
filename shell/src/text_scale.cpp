#include "text_scale.h"

#include <algorithm>
#include <cmath>

namespace numora {

TextScale text_scale(const FontResolution& font) {
  const double webkit_zoom = font.dpi > 0 ? font.dpi / 96 : 1;
  double zoom = webkit_zoom;
  if (font.counts_device_pixels && font.device_scale > 1) {
    // Per logical pixel the resolution is device_scale times lower. Below the device scale's own
    // it reads as the normal size (GDK_SCALE=2 alone leaves Xft.dpi at 96), never larger than
    // WebKit's own zoom.
    zoom = std::max(webkit_zoom / font.device_scale, std::min(webkit_zoom, 1.0));
  }
  return {.page_zoom = zoom, .zoom_level = zoom / webkit_zoom};
}

AreaSize page_area(AreaSize base, double page_zoom, std::optional<AreaSize> room) {
  if (!(page_zoom > 1)) return base;
  const auto grow = [page_zoom](int size, std::optional<int> limit) {
    const int grown = static_cast<int>(std::lround(size * page_zoom));
    return limit ? std::max(size, std::min(grown, *limit)) : grown;
  };
  return {grow(base.width, room ? std::optional(room->width) : std::nullopt),
          grow(base.height, room ? std::optional(room->height) : std::nullopt)};
}

}  // namespace numora
