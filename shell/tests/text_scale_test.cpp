/*
 * Checks two calculations for text size: text_scale turns a font resolution into a page zoom and a
 * zoom level, and page_area turns a page zoom into the size of the page's area. Each is a table of
 * named cases, and the name is printed on failure.
 */
#include "text_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace numora {
namespace {

TEST(TextScale, IsWebKitsZoomUnlessX11CountsTheDevicePixels) {
  struct Case {
    const char* what;
    FontResolution font;
    double page_zoom;
    double zoom_level;
  };
  // 96 dpi is the normal size. In each row with a known dpi, zoom_level times dpi / 96 equals
  // page_zoom. At 288 dpi and scale 2 the factor 3 is halved to a page zoom of 1.5, so the level
  // is 0.5. At 144 the half would be 0.75, but large text is not pushed below 1, so the level
  // becomes 96 / 144.
  const std::vector<Case> cases = {
      {"the normal size", {}, 1, 1},
      {"an unknown resolution reads as the normal size", {.dpi = -1}, 1, 1},
      {"large text", {.dpi = 144}, 1.5, 1},
      {"small text", {.dpi = 72}, 0.75, 1},
      {"logical pixels keep WebKit's zoom at any scale", {.dpi = 144, .device_scale = 2}, 1.5, 1},
      {"X11 at scale 1 is as it reads", {.dpi = 144, .counts_device_pixels = true}, 1.5, 1},
      {"X11's HiDPI setting: no double zoom",
       {.dpi = 192, .device_scale = 2, .counts_device_pixels = true},
       1,
       0.5},
      {"X11's HiDPI setting with large text",
       {.dpi = 288, .device_scale = 2, .counts_device_pixels = true},
       1.5,
       0.5},
      {"X11 at scale 2 with the resolution left at 96",
       {.dpi = 96, .device_scale = 2, .counts_device_pixels = true},
       1,
       1},
      {"X11 at scale 2 between the two",
       {.dpi = 144, .device_scale = 2, .counts_device_pixels = true},
       1,
       96.0 / 144},
      {"X11 at scale 2 with small text keeps it small",
       {.dpi = 72, .device_scale = 2, .counts_device_pixels = true},
       0.75,
       1},
  };
  for (const Case& c : cases) {
    const TextScale scale = text_scale(c.font);
    EXPECT_DOUBLE_EQ(c.page_zoom, scale.page_zoom) << c.what;
    EXPECT_DOUBLE_EQ(c.zoom_level, scale.zoom_level) << c.what;
  }
}

TEST(PageArea, GrowsWithTheZoomAsFarAsTheRoomAllowsNeverBelowTheBase) {
  struct Case {
    const char* what;
    double page_zoom;
    std::optional<AreaSize> room;
    AreaSize area;
  };
  const AreaSize base{650, 720};
  // Width and height are handled separately: scale the base, round, cap by the room, then raise to
  // the base. Zoom 1.25 makes 812.5 by 900, rounded to 813 by 900. Zoom 2 makes 1300 by 1440,
  // capped to 1200 by 1000. The base wins over a smaller room.
  const std::vector<Case> cases = {
      {"the normal size", 1, AreaSize{1280, 1000}, {650, 720}},
      {"the normal size on a small monitor", 1, AreaSize{600, 500}, {650, 720}},
      {"smaller text keeps the base", 0.75, AreaSize{1280, 1000}, {650, 720}},
      {"large text with room", 1.5, AreaSize{1920, 1150}, {975, 1080}},
      {"large text with no monitor known", 1.5, std::nullopt, {975, 1080}},
      {"rounded to whole points", 1.25, AreaSize{1920, 1150}, {813, 900}},
      {"capped by the height left", 1.5, AreaSize{1280, 990}, {975, 990}},
      {"capped both ways", 2, AreaSize{1200, 1000}, {1200, 1000}},
      {"a room below the base keeps the base", 1.5, AreaSize{640, 700}, {650, 720}},
      {"no zoom at all keeps the base", 0, AreaSize{1920, 1150}, {650, 720}},
  };
  for (const Case& c : cases) {
    const AreaSize area = page_area(base, c.page_zoom, c.room);
    EXPECT_EQ(c.area, area) << c.what << ": got " << area.width << "x" << area.height;
  }
}

}  // namespace
}  // namespace numora
